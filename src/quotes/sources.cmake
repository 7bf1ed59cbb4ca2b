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
