# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/eventrows.h ${CMAKE_CURRENT_LIST_DIR}/eventrows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledger.h ${CMAKE_CURRENT_LIST_DIR}/ledger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/averagecost.h ${CMAKE_CURRENT_LIST_DIR}/averagecost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/holdingevents.h ${CMAKE_CURRENT_LIST_DIR}/holdingevents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/performance.h ${CMAKE_CURRENT_LIST_DIR}/performance.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/purchaseswindow.h ${CMAKE_CURRENT_LIST_DIR}/purchaseswindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/costaverageactions.h ${CMAKE_CURRENT_LIST_DIR}/costaverageactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mergeactions.h ${CMAKE_CURRENT_LIST_DIR}/mergeactions.cpp
)
