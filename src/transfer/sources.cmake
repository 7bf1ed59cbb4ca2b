# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/csvfile.h ${CMAKE_CURRENT_LIST_DIR}/csvfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csvvalues.h ${CMAKE_CURRENT_LIST_DIR}/csvvalues.cpp
)
