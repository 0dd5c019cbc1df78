# Short runs of the benchmarks, so that CI sees each of them work; the figures that count
# come from full runs (see README.md).
add_test(NAME bench_fireworks COMMAND fireworks_bench --benchmark_min_time=0.01)
add_test(NAME bench_compare_fireworkx
    COMMAND ${CMAKE_SOURCE_DIR}/bench/compare_fireworkx.sh ${CMAKE_BINARY_DIR} 5 10)
add_test(NAME bench_compare_autoscroll
    COMMAND ${CMAKE_SOURCE_DIR}/bench/compare_autoscroll.sh ${CMAKE_BINARY_DIR} 5 10)
add_test(NAME bench_compare_cmatrix
    COMMAND ${CMAKE_SOURCE_DIR}/bench/compare_cmatrix.sh ${CMAKE_BINARY_DIR} 5 20)
set_tests_properties(bench_fireworks PROPERTIES LABELS "bench" TIMEOUT 120)
set_tests_properties(bench_compare_fireworkx bench_compare_autoscroll bench_compare_cmatrix
    PROPERTIES LABELS "bench;e2e" TIMEOUT 300 PASS_REGULAR_EXPRESSION "ratio ")
