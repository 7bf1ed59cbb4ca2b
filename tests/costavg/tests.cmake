# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_averagecost CORE tst_averagecost.cpp)
vantori_add_test(tst_ledger CORE tst_ledger.cpp)
vantori_add_test(tst_purchaseswindow GUI tst_purchaseswindow.cpp)
vantori_add_test(tst_purchasesalone GUI tst_purchasesalone.cpp)
vantori_add_test(tst_holdingevents CORE tst_holdingevents.cpp)
vantori_add_test(tst_performance CORE tst_performance.cpp)
vantori_add_test(tst_purchaseevents GUI tst_purchaseevents.cpp)
