/*
 * Keeps the interface language and turns source texts into it. Latvian returns the source at once;
 * English does a binary search in the generated table by context and source, with an empty context
 * for plain tr(). Separately, fill() puts values into numbered placeholders in one pass.
 */
#include "text/catalogue.h"

#include <algorithm>
#include <tuple>

namespace jcalc::text {

// The table the build generates from po/en.po.
namespace generated {
extern const CatalogueEntry kEnglish[];
extern const std::size_t kEnglishSize;
}  // namespace generated

namespace {

std::atomic<Language> g_language{Language::kLatvian};

}  // namespace

std::optional<Language> language_named(std::string_view name) {
  if (name == "lv") return Language::kLatvian;
  if (name == "en") return Language::kEnglish;
  return std::nullopt;
}

void set_language(Language language) { g_language.store(language, std::memory_order_relaxed); }

Language language() { return g_language.load(std::memory_order_relaxed); }

std::span<const CatalogueEntry> english_catalogue() { return {generated::kEnglish, generated::kEnglishSize}; }

std::string_view trc(std::string_view context, std::string_view source) {
  if (language() == Language::kLatvian) return source;
  const std::span<const CatalogueEntry> entries = english_catalogue();
  const auto key = std::tie(context, source);
  // The search needs the table sorted by context, then source, in string_view's order; otherwise
  // entries could be missed and their texts would appear untranslated.
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const CatalogueEntry& e, const auto& k) { return std::tie(e.context, e.source) < k; });
  // lower_bound gives the first entry not below the key, which may be a different text.
  if (it == entries.end() || it->context != context || it->source != source) return source;
  return it->translation;
}

std::string_view tr(std::string_view source) { return trc({}, source); }

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '}') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out += values.begin()[n];
        // The loop's own step passes the closing brace. The inserted value is not scanned again:
        // "{2}-{1}" with "a" and "b" gives "b-a".
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace jcalc::text
