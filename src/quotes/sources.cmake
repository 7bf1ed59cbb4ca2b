# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/valuation.h ${CMAKE_CURRENT_LIST_DIR}/valuation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listfigures.h ${CMAKE_CURRENT_LIST_DIR}/listfigures.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/quotefetcher.h ${CMAKE_CURRENT_LIST_DIR}/quotefetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/retrieval.h ${CMAKE_CURRENT_LIST_DIR}/retrieval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quoteretrieval.h ${CMAKE_CURRENT_LIST_DIR}/quoteretrieval.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/quotesource.h ${CMAKE_CURRENT_LIST_DIR}/quotesource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markersearch.h ${CMAKE_CURRENT_LIST_DIR}/markersearch.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sourcefiles.h ${CMAKE_CURRENT_LIST_DIR}/sourcefiles.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keystore.h ${CMAKE_CURRENT_LIST_DIR}/keystore.cpp
)
list(APPEND VANTORI_KEYCHAIN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keychainstore.h ${CMAKE_CURRENT_LIST_DIR}/keychainstore.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/currency.h ${CMAKE_CURRENT_LIST_DIR}/currency.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symbolfacts.h ${CMAKE_CURRENT_LIST_DIR}/symbolfacts.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/eurorates.h ${CMAKE_CURRENT_LIST_DIR}/eurorates.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/conversion.h ${CMAKE_CURRENT_LIST_DIR}/conversion.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/pricehistory.h ${CMAKE_CURRENT_LIST_DIR}/pricehistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/historyfetch.h ${CMAKE_CURRENT_LIST_DIR}/historyfetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/valuehistory.h ${CMAKE_CURRENT_LIST_DIR}/valuehistory.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dayrates.h ${CMAKE_CURRENT_LIST_DIR}/dayrates.cpp
)
