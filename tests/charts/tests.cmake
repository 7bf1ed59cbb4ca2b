# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_chartdata CORE tst_chartdata.cpp)
vantori_add_test(tst_chartwindows GUI tst_chartwindows.cpp)
vantori_add_test(tst_valuechartdata CORE tst_valuechartdata.cpp)
vantori_add_test(tst_valuechart GUI tst_valuechart.cpp)
