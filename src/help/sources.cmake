# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tipfile.h ${CMAKE_CURRENT_LIST_DIR}/tipfile.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/helplook.h ${CMAKE_CURRENT_LIST_DIR}/helplook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpdesk.h ${CMAKE_CURRENT_LIST_DIR}/helpdesk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpactions.h ${CMAKE_CURRENT_LIST_DIR}/helpactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpviewer.h ${CMAKE_CURRENT_LIST_DIR}/helpviewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tipswindow.h ${CMAKE_CURRENT_LIST_DIR}/tipswindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aboutbox.h ${CMAKE_CURRENT_LIST_DIR}/aboutbox.cpp
)
