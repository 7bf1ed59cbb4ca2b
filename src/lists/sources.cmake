# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gridtext.h ${CMAKE_CURRENT_LIST_DIR}/gridtext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stocklistfile.h ${CMAKE_CURRENT_LIST_DIR}/stocklistfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledgermerge.h ${CMAKE_CURRENT_LIST_DIR}/ledgermerge.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/vantori.h ${CMAKE_CURRENT_LIST_DIR}/vantori.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vantoriui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mergecommand.cpp
)
