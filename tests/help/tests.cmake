# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_tipfile CORE tst_tipfile.cpp)
vantori_add_test(tst_helpwindows GUI tst_helpwindows.cpp)
# A screen big enough for the help viewer's first size.
set_tests_properties(tst_helpwindows PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/../app/fixtures/desktopscreen.json")
