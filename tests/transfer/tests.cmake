# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_csvvalues CORE tst_csvvalues.cpp)
vantori_add_test(tst_csvfile CORE tst_csvfile.cpp)
vantori_add_test(tst_csvimport CORE tst_csvimport.cpp)
vantori_add_test(tst_csvroundtrip CORE tst_csvroundtrip.cpp)
vantori_add_test(tst_commandline CORE tst_commandline.cpp)
# Runs the built program.
add_dependencies(tst_commandline vantori)
vantori_add_test(tst_importsession CORE tst_importsession.cpp)
vantori_add_test(tst_transferwindows GUI tst_transferwindows.cpp)
vantori_add_test(tst_sharedlist GUI tst_sharedlist.cpp)
add_dependencies(tst_sharedlist vantori)
