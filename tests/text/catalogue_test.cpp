#include "text/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "text/code_page.h"

namespace jcalc::text {
namespace {

// Every test leaves the run's language as it found it: Latvian.
class Catalogue : public ::testing::Test {
 protected:
  void TearDown() override { set_language(Language::kLatvian); }
};

// The {n} placeholders of a text, as a multiset of their digits.
std::multiset<char> placeholders(std::string_view text) {
  std::multiset<char> out;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}')
      out.insert(text[i + 1]);
  }
  return out;
}

TEST_F(Catalogue, LanguageNames) {
  EXPECT_EQ(language_named("lv"), Language::kLatvian);
  EXPECT_EQ(language_named("en"), Language::kEnglish);
  for (const char* bad : {"", "EN", "de", "en_US", "lv "}) EXPECT_FALSE(language_named(bad)) << bad;
}

// Latvian hands back the very source (no copy, no lookup); English the
// catalogue's entry under its context, and the source for a text it lacks.
TEST_F(Catalogue, LookupByContextAndSource) {
  const std::string_view unknown = "nav tāda teksta katalogā";
  for (const CatalogueEntry& e : english_catalogue()) {
    set_language(Language::kLatvian);
    EXPECT_EQ(trc(e.context, e.source).data(), e.source.data());
    set_language(Language::kEnglish);
    EXPECT_EQ(trc(e.context, e.source), e.translation) << e.source;
    EXPECT_EQ(tr(MarkedText{e.context, e.source}), e.translation) << e.source;
    EXPECT_EQ(trc(std::string(e.context) + "?", e.source), e.source) << "the context is part of the key";
  }
  set_language(Language::kEnglish);
  EXPECT_EQ(tr(unknown).data(), unknown.data());
}

// English texts are plain ASCII but for the code page's own symbols the
// source shows (◄─┘, °, √ ...), and each converts into the code page whole.
TEST_F(Catalogue, TranslationsAreAsciiInTheCodePage) {
  for (const CatalogueEntry& e : english_catalogue()) {
    for (std::size_t pos = 0; pos < e.translation.size();) {
      const std::size_t start = pos;
      const char32_t c = decode_utf8(e.translation, pos);
      const std::string_view character = e.translation.substr(start, pos - start);
      EXPECT_NE(from_unicode(c), -1) << "'" << e.translation << "' has a character the code page lacks";
      EXPECT_TRUE(c < 0x80 || e.source.find(character) != std::string_view::npos)
          << "'" << e.translation << "' has a non-ASCII character its source does not";
    }
  }
}

// Values sit at fixed columns after labels and windows keep their size: a
// translation is exactly as long as its source in code page bytes, unless its
// comment says "width: any" or it is a line of a help text (whose rows the
// help texts' own tests count).
TEST_F(Catalogue, FixedWidthTextsKeepTheirLength) {
  for (const CatalogueEntry& e : english_catalogue()) {
    if (e.any_width || e.context.starts_with("help")) continue;
    EXPECT_EQ(cp(e.translation).size(), cp(e.source).size())
        << "'" << e.source << "' -> '" << e.translation << "'";
  }
}

TEST_F(Catalogue, TranslationsKeepTheirPlaceholders) {
  for (const CatalogueEntry& e : english_catalogue()) {
    EXPECT_EQ(placeholders(e.translation), placeholders(e.source)) << e.source;
  }
}

TEST_F(Catalogue, SortedForTheLookup) {
  const std::span<const CatalogueEntry> entries = english_catalogue();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_TRUE(std::tie(entries[i - 1].context, entries[i - 1].source) <
                std::tie(entries[i].context, entries[i].source))
        << entries[i].source;
  }
}

TEST(Fill, PutsValuesIntoTheirPlaces) {
  struct Case {
    std::string_view pattern;
    std::initializer_list<std::string_view> values;
    std::string_view filled;
  } cases[] = {
      {" error in line {1} column {2}", {" 3", "12"}, " error in line  3 column 12"},
      {"{2} before {1}", {"a", "b"}, "b before a"},
      {"{1}{1}", {"x"}, "xx"},
      {"no value for {3}", {"a"}, "no value for {3}"},
      {"{0} and {x} and {1", {"a"}, "{0} and {x} and {1"},
      {"", {"a"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.pattern, c.values), c.filled) << c.pattern;
}

}  // namespace
}  // namespace jcalc::text
