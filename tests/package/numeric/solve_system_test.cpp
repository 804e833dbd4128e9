#include "package/numeric/solve_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace jcalc::package::numeric {
namespace {

using expr::ComplexValue;
using Complex = std::complex<double>;

// A system written row by row, as the user types it.
struct System {
  int n = 0;
  SystemMatrix a{};
  SystemVector b{};

  System(int size, const std::vector<std::vector<Complex>>& rows, const std::vector<Complex>& rhs) : n(size) {
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j)
        set(i, j, rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
      b[static_cast<std::size_t>(i - 1)] = value(rhs[static_cast<std::size_t>(i - 1)]);
    }
  }
  static ComplexValue value(Complex z) {
    return {static_cast<float>(z.real()), static_cast<float>(z.imag())};
  }
  void set(int i, int j, Complex z) { a[matrix_index(i, j, n)] = value(z); }
  ComplexValue at(int i, int j) const { return a[matrix_index(i, j, n)]; }
};

Complex to_complex(ComplexValue z) { return {z.re, z.im}; }

// max_i |(A x - b)_i| / (max_i sum_j |a_ij| |x_j| + |b_i|), in double: the
// backward error of the solution, which elimination with partial pivoting keeps
// at a small multiple of n times the single-precision rounding unit.
double backward_error(const System& original, const SystemVector& x) {
  double residual = 0;
  double scale = 0;
  for (int i = 1; i <= original.n; ++i) {
    Complex r = -to_complex(original.b[static_cast<std::size_t>(i - 1)]);
    double s = std::abs(r);
    for (int j = 1; j <= original.n; ++j) {
      const Complex term = to_complex(original.at(i, j)) * to_complex(x[static_cast<std::size_t>(j - 1)]);
      r += term;
      s += std::abs(term);
    }
    residual = std::max(residual, std::abs(r));
    scale = std::max(scale, s);
  }
  return residual / scale;
}

constexpr double kFloatUnit = 5.9604644775390625e-08;  // 2^-24

TEST(SolveSystem, RandomComplexSystemsOfEverySize) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> part(-1, 1);
  std::uniform_real_distribution<double> exponent(-4, 4);
  for (int n = 1; n <= kMaxEquations; ++n) {
    for (int trial = 0; trial < 25; ++trial) {
      SCOPED_TRACE(::testing::Message() << "n = " << n << ", trial " << trial);
      std::vector<std::vector<Complex>> rows(static_cast<std::size_t>(n),
                                             std::vector<Complex>(static_cast<std::size_t>(n)));
      std::vector<Complex> rhs(static_cast<std::size_t>(n));
      for (auto& row : rows) {
        const double row_scale = std::pow(10.0, exponent(rng));  // rows of very different size
        for (Complex& z : row) z = Complex(part(rng), part(rng)) * row_scale;
      }
      for (Complex& z : rhs) z = Complex(part(rng), part(rng));
      const System original(n, rows, rhs);
      System work = original;
      const SolveReport report = solve_system(work.a, work.b, n);
      ASSERT_EQ(report.status, SolveStatus::kSuccess);
      EXPECT_EQ(report.singularity_flag(), 0);
      EXPECT_LT(backward_error(original, work.b), 4.0 * n * kFloatUnit);
    }
  }
}

TEST(SolveSystem, HelpScreenExampleIsSolved) {
  // 2x1 + (3-j3)x2 = 100-j50;  -j5x1 - 20x2 + 3x3 = 0;  x2 - (5+j6)x3 = 30<-150.
  const double degree = std::acos(-1.0) / 180.0;
  const System original(3,
                        {{{2, 0}, {3, -3}, {0, 0}}, {{0, -5}, {-20, 0}, {3, 0}}, {{0, 0}, {1, 0}, {-5, -6}}},
                        {{100, -50}, {0, 0}, std::polar(30.0, -150.0 * degree)});
  System work = original;
  ASSERT_EQ(solve_system(work.a, work.b, 3).status, SolveStatus::kSuccess);
  EXPECT_LT(backward_error(original, work.b), 4.0 * 3 * kFloatUnit);
}

// Singular matrices in single precision rarely eliminate to an exact zero: the
// last pivot is rounding residue. It must be refused, not divided by.
TEST(SolveSystem, SingularSystemWithRoundingResidueIsRefused) {
  struct Case {
    int n;
    int dependent;  // this row is a combination of two others
    int first, second;
    double w1, w2;          // row(dependent) = w1 row(first) + w2 row(second)
    bool residue_expected;  // the elimination leaves a non-zero last pivot
  } cases[] = {
      {20, 20, 1, 2, 1.0, 1.0, true},  // the last row the sum of the first two
      {12, 5, 3, 9, 0.3, -1.7, false},
      {6, 1, 2, 3, 2.0, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", row " << c.dependent);
    std::mt19937 rng(static_cast<unsigned>(c.n));
    std::uniform_real_distribution<double> part(-1, 1);
    std::vector<std::vector<Complex>> rows(static_cast<std::size_t>(c.n),
                                           std::vector<Complex>(static_cast<std::size_t>(c.n)));
    for (auto& row : rows) {
      for (Complex& z : row) z = Complex(part(rng), part(rng));
    }
    auto& row = rows[static_cast<std::size_t>(c.dependent - 1)];
    for (int j = 0; j < c.n; ++j) {
      // The combination is formed in single precision, as typed values would be.
      const ComplexValue r1 =
          System::value(rows[static_cast<std::size_t>(c.first - 1)][static_cast<std::size_t>(j)]);
      const ComplexValue r2 =
          System::value(rows[static_cast<std::size_t>(c.second - 1)][static_cast<std::size_t>(j)]);
      row[static_cast<std::size_t>(j)] = Complex(static_cast<float>(c.w1 * r1.re + c.w2 * r2.re),
                                                 static_cast<float>(c.w1 * r1.im + c.w2 * r2.im));
    }
    System work(c.n, rows, std::vector<Complex>(static_cast<std::size_t>(c.n), Complex(1, 0)));
    const SolveReport report = solve_system(work.a, work.b, c.n);
    EXPECT_EQ(report.status, SolveStatus::kSingular);
    EXPECT_EQ(report.singularity_flag(), 1);
    EXPECT_EQ(report.column, c.n);
    if (c.residue_expected) {
      EXPECT_GT(report.pivot_modulus, 0.0f);
      EXPECT_LT(report.pivot_modulus, 1e-5f);
    }
  }
}

TEST(SolveSystem, WellScaledSystemsOfAnyMagnitudeAreSolved) {
  struct Case {
    double d1, d2;
  } cases[] = {{1e6, 1e-3}, {1e-30, 1e30}, {1e-20, 1e-25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.d1 << ", " << c.d2);
    System work(2, {{{c.d1, 0}, {0, 0}}, {{0, 0}, {c.d2, 0}}}, {{2 * c.d1, 0}, {0, 3 * c.d2}});
    const SolveReport report = solve_system(work.a, work.b, 2);
    ASSERT_EQ(report.status, SolveStatus::kSuccess);
    EXPECT_FLOAT_EQ(work.b[0].re, 2.0f);
    EXPECT_FLOAT_EQ(work.b[0].im, 0.0f);
    EXPECT_FLOAT_EQ(work.b[1].re, 0.0f);
    EXPECT_FLOAT_EQ(work.b[1].im, 3.0f);
  }
}

// Close to singular is not singular: a last pivot of 2^-16 (x2 of the system
// below is 2^16 times as sensitive as x1) is far above the rounding residue the
// zero test is there for, and the system is solved.
TEST(SolveSystem, IllConditionedButRegularSystemIsSolved) {
  const double h = std::ldexp(1.0, -16);
  const System original(2, {{1, 1}, {1, 1 + h}}, {2, 2 + h});
  System work = original;
  const SolveReport report = solve_system(work.a, work.b, 2);
  ASSERT_EQ(report.status, SolveStatus::kSuccess);
  EXPECT_FLOAT_EQ(work.b[0].re, 1.0f);
  EXPECT_FLOAT_EQ(work.b[1].re, 1.0f);
}

// The condition limit is n * 2^-23. For rows (1, 1) and (1, 1 + h) the last
// pivot is h, above the zero test (2 * 2^-23 of the row) for both h below;
// the reciprocal condition number of the row-scaled matrix (numpy) is
// 1.19e-7 for h = 2^-21, under the limit 2.38e-7, and 4.77e-7 for h = 2^-19.
TEST(SolveSystem, ConditionLimitIsNTimesTheRoundingStep) {
  struct Case {
    int exponent;
    SolveStatus status;
    double rcond;
  } cases[] = {{-21, SolveStatus::kIllConditioned, 1.1920923e-7}, {-19, SolveStatus::kSuccess, 4.7683625e-7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exponent);
    const double h = std::ldexp(1.0, c.exponent);
    System work(2, {{1, 1}, {1, 1 + h}}, {2, 2 + h});
    const SolveReport report = solve_system(work.a, work.b, 2);
    EXPECT_EQ(report.status, c.status);
    EXPECT_EQ(report.column, 0);
    EXPECT_NEAR(report.reciprocal_condition, c.rcond, 1e-3 * c.rcond);
    if (c.status == SolveStatus::kSuccess) {
      EXPECT_FLOAT_EQ(work.b[0].re, 1.0f);
      EXPECT_FLOAT_EQ(work.b[1].re, 1.0f);
    }
  }
}

TEST(SolveSystem, ExactZeroPivotsAreSingular) {
  struct Case {
    const char* name;
    int n;
    std::vector<std::vector<Complex>> rows;
    int column;
  } cases[] = {
      {"1 x 1 zero", 1, {{Complex(0)}}, 1},
      {"zero matrix", 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
      {"first column zero", 2, {{0, 1}, {0, 2}}, 1},
      {"zeros below the diagonal of column 2", 3, {{1, 2, 3}, {0, 0, 4}, {0, 0, 5}}, 2},
      {"a zero row", 3, {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System work(c.n, c.rows, std::vector<Complex>(static_cast<std::size_t>(c.n), Complex(1, 1)));
    const SolveReport report = solve_system(work.a, work.b, c.n);
    EXPECT_EQ(report.status, SolveStatus::kSingular);
    EXPECT_EQ(report.column, c.column);
    EXPECT_EQ(report.pivot_modulus, 0.0f);
  }
}

TEST(SolveSystem, OfPivotsWithEqualModulusTheUpperRowWins) {
  // |3+j4| = |5| = 5: row 1 stays the pivot row, so its second element becomes
  // (3+j4)/(3+j4) = 1; had row 2 been chosen it would be 10/5 = 2.
  System two(2, {{{3, 4}, {3, 4}}, {{5, 0}, {10, 0}}}, {{6, 8}, {15, 0}});
  ASSERT_EQ(solve_system(two.a, two.b, 2).status, SolveStatus::kSuccess);
  EXPECT_EQ(two.at(1, 1), (ComplexValue{1, 0}));
  EXPECT_EQ(two.at(1, 2), (ComplexValue{1, 0}));
  EXPECT_EQ(two.at(2, 1), (ComplexValue{5, 0}));  // the multiplier stays in place
  EXPECT_FLOAT_EQ(two.b[0].re, 1.0f);             // x = (1, 1)
  EXPECT_FLOAT_EQ(two.b[1].re, 1.0f);

  // Rows 2 and 3 tie (|-4j| = |4|) above row 1: row 2 is exchanged to the top.
  System three(3, {{1, 1, 1}, {{0, -4}, 8, 0}, {4, 0, 12}}, {3, {8, -4}, 16});
  ASSERT_EQ(solve_system(three.a, three.b, 3).status, SolveStatus::kSuccess);
  EXPECT_EQ(three.at(1, 2), (ComplexValue{0, 2}));  // 8 / -4j
  EXPECT_EQ(three.at(2, 1), (ComplexValue{1, 0}));  // former row 1, multiplier 1
  EXPECT_EQ(three.at(3, 1), (ComplexValue{4, 0}));
}

TEST(SolveSystem, OneEquationIsADivision) {
  struct Case {
    Complex a, b, x;
  } cases[] = {{2, 3, 1.5}, {{0, 2}, 4, {0, -2}}, {{3, 4}, {25, 0}, {3, -4}}, {-1e-20, 1e-20, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a));
    System work(1, {{c.a}}, {c.b});
    ASSERT_EQ(solve_system(work.a, work.b, 1).status, SolveStatus::kSuccess);
    EXPECT_EQ(work.b[0], System::value(c.x));
  }
}

// Back substitution subtracts the terms of a row from the last column
// backwards: with x3 = x2 = 1, x1 = (1 - 2^-25) - 33 * 2^-30 rounds to 1 - 2^-24
// in that order, and to 1 - 2^-23 in the other.
TEST(SolveSystem, BackSubstitutionTakesTheLastColumnFirst) {
  const double a13 = std::ldexp(1.0, -25);
  const double a12 = 33 * std::ldexp(1.0, -30);
  System work(3, {{1, a12, a13}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1});
  ASSERT_EQ(solve_system(work.a, work.b, 3).status, SolveStatus::kSuccess);
  EXPECT_EQ(work.b[0].re, static_cast<float>(1.0 - std::ldexp(1.0, -24)));
  EXPECT_EQ(work.b[1], (ComplexValue{1, 0}));
  EXPECT_EQ(work.b[2], (ComplexValue{1, 0}));
}

TEST(SolveSystem, SizesOutsideOneToTwentyTouchNothing) {
  for (int n : {0, -1, 21}) {
    SCOPED_TRACE(n);
    SystemMatrix a;
    a.fill({7, 7});
    SystemVector b;
    b.fill({7, 7});
    const SolveReport report = solve_system(a, b, n);
    EXPECT_EQ(report.status, SolveStatus::kInvalidSize);
    EXPECT_EQ(report.singularity_flag(), 1);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](ComplexValue z) { return z == ComplexValue{7, 7}; }));
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](ComplexValue z) { return z == ComplexValue{7, 7}; }));
  }
}

// The tables of systems written by data/make_systems.py (numpy gives the
// references): each system with its size, its augmented rows and, for the
// regular ones, the reciprocal condition number of its row-scaled matrix and
// its solution.
struct TableSystem {
  std::string name;
  int n = 0;
  std::vector<std::vector<Complex>> rows;
  std::vector<Complex> rhs;
  double rcond = 0.0;
  std::vector<Complex> solution;
};

// "3", "-2.5", "0.25+j4", "-1-j0.5": a real part and an optional imaginary one.
Complex table_number(const std::string& token) {
  std::size_t j = token.find('j');
  if (j == std::string::npos) return {std::stod(token), 0.0};
  const double imag = std::stod(token.substr(j + 1));
  return {std::stod(token.substr(0, j - 1)), token[j - 1] == '-' ? -imag : imag};
}

std::vector<TableSystem> read_table(const std::string& file) {
  std::vector<TableSystem> systems;
  std::ifstream in(std::string(JCALC_TEST_SOURCE_DIR) + "/tests/package/numeric/data/" + file);
  if (!in) {
    ADD_FAILURE() << "cannot read " << file;
    return systems;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "system") {
      TableSystem system;
      words >> system.name >> system.n;
      for (int i = 0; i < system.n && std::getline(in, line); ++i) {
        std::istringstream values(line);
        std::vector<Complex> row;
        while (values >> word) row.push_back(table_number(word));
        system.rhs.push_back(row.back());
        row.pop_back();
        system.rows.push_back(row);
      }
      systems.push_back(system);
    } else if (word == "rcond" && !systems.empty()) {
      words >> systems.back().rcond;
    } else if (word == "solution" && !systems.empty()) {
      double re = 0.0;
      double im = 0.0;
      while (words >> re >> im) systems.back().solution.emplace_back(re, im);
    }
  }
  return systems;
}

double limit(int n) { return n * 2.0 * kFloatUnit; }  // n * 2^-23

// Matrices with one or two rows that are integer combinations of others: the
// elimination in single precision ends on rounding residue, or on a pivot the
// growth of its row has lifted above the row-relative zero test; the latter are
// caught by the condition estimate. Every one is refused.
TEST(SolveSystem, SingularTableIsRefused) {
  const std::vector<TableSystem> systems = read_table("singular_systems.txt");
  ASSERT_FALSE(systems.empty());
  std::map<std::string, SolveReport> reports;
  for (const TableSystem& t : systems) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(t.n));
    System work(t.n, t.rows, t.rhs);
    const SolveReport report = solve_system(work.a, work.b, t.n);
    EXPECT_NE(report.status, SolveStatus::kSuccess);
    EXPECT_EQ(report.singularity_flag(), 1);
    if (report.status == SolveStatus::kIllConditioned) {
      EXPECT_LT(report.reciprocal_condition, limit(t.n));
    }
    reports[t.name] = report;
  }
  // Every pivot of these passes the zero test, row 20 having grown fourfold.
  for (const char* name : {"last-row-3", "last-row-13", "last-row-27"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(reports.count(name), 1u);
    EXPECT_EQ(reports[name].status, SolveStatus::kIllConditioned);
    EXPECT_EQ(reports[name].column, 0);
  }
}

// Regular systems, real and complex, of sizes 1 to 20, some with rows whose
// scales span 16 decades: all solved. The estimate bounds the norm of the
// inverse from below, so the reciprocal condition number is never
// underestimated, and it is seldom above three times the true one; the
// solution is as close to the double-precision one as the condition allows.
TEST(SolveSystem, RegularTableIsSolved) {
  const std::vector<TableSystem> systems = read_table("regular_systems.txt");
  ASSERT_FALSE(systems.empty());
  for (const TableSystem& t : systems) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.solution.size(), static_cast<std::size_t>(t.n));
    System work(t.n, t.rows, t.rhs);
    const SolveReport report = solve_system(work.a, work.b, t.n);
    ASSERT_EQ(report.status, SolveStatus::kSuccess);
    EXPECT_GE(report.reciprocal_condition, 0.99 * t.rcond);
    EXPECT_LE(report.reciprocal_condition, 3.0 * t.rcond);
    double error = 0.0;
    double size = 0.0;
    for (int i = 0; i < t.n; ++i) {
      const Complex x = t.solution[static_cast<std::size_t>(i)];
      error = std::max(error, std::abs(to_complex(work.b[static_cast<std::size_t>(i)]) - x));
      size = std::max(size, std::abs(x));
    }
    EXPECT_LE(error, 4.0 * t.n * kFloatUnit / t.rcond * size);
  }
}

}  // namespace
}  // namespace jcalc::package::numeric
