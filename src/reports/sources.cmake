# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/reportcanvas.h
  ${CMAKE_CURRENT_LIST_DIR}/reportlayout.h ${CMAKE_CURRENT_LIST_DIR}/reportlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports.h ${CMAKE_CURRENT_LIST_DIR}/reports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/performancetable.h ${CMAKE_CURRENT_LIST_DIR}/performancetable.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/printercanvas.h ${CMAKE_CURRENT_LIST_DIR}/printercanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stocklistreport.h ${CMAKE_CURRENT_LIST_DIR}/stocklistreport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/averagecostreport.h ${CMAKE_CURRENT_LIST_DIR}/averagecostreport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reportwindow.h
  ${CMAKE_CURRENT_LIST_DIR}/reportactions.h ${CMAKE_CURRENT_LIST_DIR}/reportactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/performancewindow.h ${CMAKE_CURRENT_LIST_DIR}/performancewindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/performanceactions.h ${CMAKE_CURRENT_LIST_DIR}/performanceactions.cpp
)
