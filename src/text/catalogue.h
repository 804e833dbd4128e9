#pragma once
// The interface's two languages. Every text the screens, forms, menus,
// messages, help texts and listings show is written in the code as its source
// text: Latvian (the expression help: Russian), in UTF-8, exactly as the
// Latvian interface shows it. On its way out it goes through tr(): in Latvian
// tr() gives the source text back unchanged, so the default screens stay byte
// for byte as they are; in English it gives the translation from the catalogue
// that the build compiles in from po/en.po, so no file is looked for at run
// time. The code page conversion (text/code_page.h) comes after, as before.
//
// Marking for xgettext (scripts/po-update): tr("...") and trc("context", "...")
// translate where they stand; tr_mark("...") and trc_mark("context", "...")
// only mark a text kept in a table, which is translated where it is used with
// tr(). A context tells two uses of one source text apart (two widths). A
// comment "// TRANSLATORS: width: any (why)" right before a mark says that
// the translation may differ in length from its source; every other
// translation has exactly its source's length in code page bytes.
//
// Texts that stand in words: fill() puts values into {1} ... {9}, so that a
// translation may order them as its language needs.

#include <atomic>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jcalc::text {

enum class Language { kLatvian, kEnglish };

// "lv" or "en"; nullopt for any other name.
std::optional<Language> language_named(std::string_view name);

// The language of the whole run, set once at start-up (default Latvian).
void set_language(Language language);
Language language();

// A text of a table with the context its translation is looked up under.
struct MarkedText {
  std::string_view context;
  std::string_view source;
};

constexpr std::string_view tr_mark(std::string_view source) { return source; }
constexpr MarkedText trc_mark(std::string_view context, std::string_view source) { return {context, source}; }

// The text in the current language (UTF-8). The result is the source itself
// in Latvian and for a text the catalogue does not hold, else the catalogue's
// own storage, so it lives as long as the source does.
std::string_view tr(std::string_view source);
std::string_view trc(std::string_view context, std::string_view source);
inline std::string_view tr(const MarkedText& text) { return trc(text.context, text.source); }

// The pattern with {1} ... {9} replaced by the values given, in any order; a
// placeholder without a value stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The English catalogue as compiled in, sorted by context and source.
struct CatalogueEntry {
  std::string_view context;
  std::string_view source;
  std::string_view translation;
  bool any_width;  // "width: any" in its translators' comment
};
std::span<const CatalogueEntry> english_catalogue();

}  // namespace jcalc::text
