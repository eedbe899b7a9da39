#include "state/numberform.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace qm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The forms run under the user's own locale (LC_ALL / LANG), as in the program, where Qt
// takes the C locale from the environment; ctest runs them once more under de_DE.UTF-8,
// whose decimal comma stops strtod at the '.'.
class NumberForm : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    const char* wanted = std::getenv("LC_ALL");
    const char* now = std::setlocale(LC_ALL, "");
    if (wanted && *wanted) {
      ASSERT_NE(now, nullptr) << "locale " << wanted << " is not installed";
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

struct FormCase {
  double value;
  const char* real;
  const char* dp1;
  const char* dp2;
  const char* dp2real;
};

TEST_F(NumberForm, FormsOfAwkwardValues) {
  const FormCase cases[] = {
      {0.0, "0.0", "0.0", "0.00", "0.0"},
      {-0.0, "-0.0", "-0.0", "-0.00", "-0.0"},  // a gain rounded to zero from below keeps its sign
      {20.0, "20.0", "20.0", "20.00", "20.0"},
      {10.25, "10.25", "10.3", "10.25", "10.25"},  // exact binary half at 1 dp
      {0.125, "0.125", "0.1", "0.13", "0.13"},     // exact halves round away from zero
      {-0.125, "-0.125", "-0.1", "-0.13", "-0.13"},
      {2.675, "2.675", "2.7", "2.67", "2.67"},  // stored just below 2.675
      {0.1 + 0.2, "0.30000000000000004", "0.3", "0.30", "0.3"},
      {-0.04, "-0.04", "-0.0", "-0.04", "-0.04"},
      {9.95, "9.95", "9.9", "9.95", "9.95"},  // stored below 9.95
      {9.96, "9.96", "10.0", "9.96", "9.96"},
      {99.995, "99.995", "100.0", "100.00", "100.0"},
      {367.05, "367.05", "367.1", "367.05", "367.05"},
      {1e21, "1e+21", "1e+21", "1e+21", "1e+21"},
      {-2e22, "-2e+22", "-2e+22", "-2e+22", "-2e+22"},
      {12.56, "12.56", "12.6", "12.56", "12.56"},
      {30.04, "30.04", "30.0", "30.04", "30.04"},
      {1e20, "100000000000000000000.0", "100000000000000000000.0", "100000000000000000000.00",
       "100000000000000000000.0"},
      {1.5e-7, "1.5e-7", "0.0", "0.00", "0.0"},
      {1e-6, "0.000001", "0.0", "0.00", "0.0"},
      {kNaN, "NaN", "NaN", "NaN", "NaN"},
      {kInf, "Infinity", "Infinity", "Infinity", "Infinity"},
      {-kInf, "-Infinity", "-Infinity", "-Infinity", "-Infinity"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.real);
    EXPECT_EQ(formatReal(c.value), c.real);
    EXPECT_EQ(format1dp(c.value), c.dp1);
    EXPECT_EQ(format2dp(c.value), c.dp2);
    EXPECT_EQ(format2dpReal(c.value), c.dp2real);
  }
}

TEST_F(NumberForm, RealFormReadsBackExactly) {
  for (double v : {0.1, 1.0 / 3.0, 123456.789, 5e-324, 1.7976931348623157e308, -2.5e-7}) {
    const std::string text = formatReal(v);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, v) << text;
  }
}

TEST_F(NumberForm, CarryAcrossDigits) {
  EXPECT_EQ(formatFixed(9.5, 0), "10");
  EXPECT_EQ(formatFixed(-9.5, 0), "-10");
  EXPECT_EQ(formatFixed(0.5, 0), "1");
  EXPECT_EQ(formatWhole(-50), "-50");
}

}  // namespace
}  // namespace qm
