# The complex linear solver is measured against Eigen's PartialPivLU; Debian: libeigen3-dev.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
target_link_libraries(${bench_target} PRIVATE Eigen3::Eigen)
