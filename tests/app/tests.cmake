# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_optionsfile CORE tst_optionsfile.cpp)
vantori_add_test(tst_startup GUI tst_startup.cpp)
# A screen the size of a desktop monitor, so the designed 1024 x 870 window fits on it.
set_tests_properties(tst_startup PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/fixtures/desktopscreen.json")
vantori_add_test(tst_colorsfile CORE tst_colorsfile.cpp)
vantori_add_test(tst_colorscheme GUI tst_colorscheme.cpp)
vantori_add_test(tst_settingsdialog GUI tst_settingsdialog.cpp)
vantori_add_test(tst_folders CORE tst_folders.cpp)
vantori_add_test(tst_installedstart GUI tst_installedstart.cpp)
foreach(t tst_colorscheme tst_settingsdialog tst_installedstart)
  set_tests_properties(${t} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/fixtures/desktopscreen.json")
endforeach()
vantori_add_test(tst_quotesourcepage GUI tst_quotesourcepage.cpp)
set_tests_properties(tst_quotesourcepage PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/fixtures/desktopscreen.json")
vantori_add_test(tst_basecurrency GUI tst_basecurrency.cpp)
