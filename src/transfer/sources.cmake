# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/csvfile.h ${CMAKE_CURRENT_LIST_DIR}/csvfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csvvalues.h ${CMAKE_CURRENT_LIST_DIR}/csvvalues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csvimport.h ${CMAKE_CURRENT_LIST_DIR}/csvimport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csvexport.h ${CMAKE_CURRENT_LIST_DIR}/csvexport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mappingstore.h ${CMAKE_CURRENT_LIST_DIR}/mappingstore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferfiles.h ${CMAKE_CURRENT_LIST_DIR}/transferfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quoteupdate.h ${CMAKE_CURRENT_LIST_DIR}/quoteupdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandline.h ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importsession.h ${CMAKE_CURRENT_LIST_DIR}/importsession.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/importwindow.h ${CMAKE_CURRENT_LIST_DIR}/importwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exportwindow.h ${CMAKE_CURRENT_LIST_DIR}/exportwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferactions.h ${CMAKE_CURRENT_LIST_DIR}/transferactions.cpp
)
