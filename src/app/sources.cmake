# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/globals.h ${CMAKE_CURRENT_LIST_DIR}/quotechoice.h
  ${CMAKE_CURRENT_LIST_DIR}/settings.h ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsevents.h
  ${CMAKE_CURRENT_LIST_DIR}/linereader.h
  ${CMAKE_CURRENT_LIST_DIR}/colorscheme.h ${CMAKE_CURRENT_LIST_DIR}/colorscheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optionchoices.h ${CMAKE_CURRENT_LIST_DIR}/optionchoices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/basecurrency.h ${CMAKE_CURRENT_LIST_DIR}/basecurrency.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/smalldialog.h ${CMAKE_CURRENT_LIST_DIR}/smalldialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsdialog.h ${CMAKE_CURRENT_LIST_DIR}/settingsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsactions.h ${CMAKE_CURRENT_LIST_DIR}/settingsactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/basecurrencyask.cpp
)
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/folders.h ${CMAKE_CURRENT_LIST_DIR}/folders.cpp
)
