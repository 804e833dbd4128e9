# The root finder is measured against GSL's gsl_poly_complex_solve and Eigen's
# PolynomialSolver (unsupported/Eigen/Polynomials); Debian: libgsl-dev, libeigen3-dev.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::GSL)
  pkg_check_modules(GSL REQUIRED IMPORTED_TARGET gsl)
endif()
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
target_link_libraries(${bench_target} PRIVATE PkgConfig::GSL Eigen3::Eigen)
