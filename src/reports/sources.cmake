# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/reportcanvas.h
  ${CMAKE_CURRENT_LIST_DIR}/reportlayout.h ${CMAKE_CURRENT_LIST_DIR}/reportlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports.h ${CMAKE_CURRENT_LIST_DIR}/reports.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/printercanvas.h ${CMAKE_CURRENT_LIST_DIR}/printercanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prntstck.h ${CMAKE_CURRENT_LIST_DIR}/prntstck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prntavecst.h ${CMAKE_CURRENT_LIST_DIR}/prntavecst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reportwindow.h ${CMAKE_CURRENT_LIST_DIR}/reportcommands.cpp
)
