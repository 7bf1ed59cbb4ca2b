# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_reportlayout CORE tst_reportlayout.cpp)
vantori_add_test(tst_reports CORE tst_reports.cpp)
vantori_add_test(tst_reportwindows GUI tst_reportwindows.cpp)
vantori_add_test(tst_performancewindow GUI tst_performancewindow.cpp)
vantori_add_test(tst_performancecurrencies CORE tst_performancecurrencies.cpp)
