/*
 * Sorts the words after a subcommand's name into options, positional words and a help flag, in one
 * pass of the constructor against the subcommand's option table. The lookups then search what was
 * recorded, in the order given. Nothing is copied: values are views into the caller's words and
 * names are views from the option table, so both must outlive the Args. Input that breaks the
 * rules ends as an InputError.
 */
#include "args.hpp"

#include <algorithm>

#include "cli_error.hpp"

namespace qeb2g::cli {
namespace {

bool starts_number(std::string_view word) {
  return word.size() >= 2 && word[0] == '-' &&
         ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
}

const OptionSpec* find_spec(std::span<const OptionSpec> options, std::string_view name) {
  const auto it = std::find_if(options.begin(), options.end(),
                               [&](const OptionSpec& o) { return o.name == name; });
  return it == options.end() ? nullptr : &*it;
}

}  // namespace

Args::Args(std::span<char* const> words, std::span<const OptionSpec> options) {
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // Numbers are tested before options, so "-4,1,0" is a point and not an unknown option. The
    // test for an empty word must precede the read of word[0].
    if (options_ended || word == "-" || starts_number(word) || word.empty() || word[0] != '-') {
      positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    if (word == "-h" || word == "--help") {
      help_ = true;
      continue;
    }
    if (word.size() < 3 || word[1] != '-') {
      throw InputError("unknown option " + std::string(word));
    }
    std::string_view name = word.substr(2);
    std::optional<std::string_view> value;
    // Splits at the first '=' only: "--at=a=b" has the value "a=b", and "--at=" has an empty
    // value, which still counts as given.
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionSpec* option = find_spec(options, name);
    if (!option) throw InputError("unknown option --" + std::string(name));
    if (!option->takes_value) {
      if (value) throw InputError("option --" + std::string(name) + " takes no value");
      value = std::string_view{};
    } else if (!value) {
      if (i + 1 >= words.size()) throw InputError("option --" + std::string(name) + " needs a value");
      // Takes the next word whatever it looks like, and moves i past it so that it is not parsed
      // again.
      value = std::string_view(words[++i]);
    }
    if (!option->repeatable && has(name)) {
      throw InputError("option --" + std::string(name) + " given twice");
    }
    given_.push_back({option->name, *value});
  }
}

bool Args::has(std::string_view name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const Given& g) { return g.name == name; });
}

std::optional<std::string_view> Args::get(std::string_view name) const {
  std::optional<std::string_view> value;
  for (const Given& g : given_) {
    if (g.name == name) value = g.value;
  }
  return value;
}

std::vector<std::string_view> Args::all(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const Given& g : given_) {
    if (g.name == name) values.push_back(g.value);
  }
  return values;
}

std::string_view Args::require(std::string_view name) const {
  const auto value = get(name);
  if (!value) throw InputError("missing option --" + std::string(name));
  return *value;
}

std::string_view Args::first(std::string_view what) const {
  if (positional_.empty()) throw InputError("missing " + std::string(what));
  return positional_[0];
}

std::string_view Args::only(std::string_view what) const {
  // Tested before first(), so the message can quote the surplus word.
  if (positional_.size() > 1) {
    throw InputError("unexpected argument '" + std::string(positional_[1]) + "'");
  }
  return first(what);
}

}  // namespace qeb2g::cli
