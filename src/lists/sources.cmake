# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gridtext.h ${CMAKE_CURRENT_LIST_DIR}/gridtext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stocklistfile.h ${CMAKE_CURRENT_LIST_DIR}/stocklistfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledgermerge.h ${CMAKE_CURRENT_LIST_DIR}/ledgermerge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listlock.h ${CMAKE_CURRENT_LIST_DIR}/listlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gridorder.h ${CMAKE_CURRENT_LIST_DIR}/gridorder.cpp
)
