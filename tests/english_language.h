#pragma once
// A fixture for the tests of the English interface: each test runs in English
// and leaves the run's language Latvian, so that no other test sees English.

#include <gtest/gtest.h>

#include "text/catalogue.h"

namespace jcalc::test_support {

class EnglishLanguage : public ::testing::Test {
 protected:
  void SetUp() override { text::set_language(text::Language::kEnglish); }
  void TearDown() override { text::set_language(text::Language::kLatvian); }
};

}  // namespace jcalc::test_support
