// Command-line arguments of one subcommand: options and positional words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qeb2g::cli {

// One option a subcommand accepts, written without its leading "--".
struct OptionSpec {
  std::string_view name;
  bool takes_value = true;   // "--name VALUE" or "--name=VALUE"
  bool repeatable = false;   // may be given more than once
};

// The parsed words after the subcommand's name.
//   "--name VALUE", "--name=VALUE"  an option (VALUE may start with '-')
//   "-h", "--help"                  help for the subcommand
//   "--"                            every later word is positional
//   "-" or "-<digit or .>..."       positional (standard input, a negative number)
// Any other word starting with '-' is an unknown option (InputError).
class Args {
 public:
  Args(std::span<char* const> words, std::span<const OptionSpec> options);

  bool help() const { return help_; }
  bool has(std::string_view name) const;
  // The option's value (its last one), or nothing when it was not given.
  std::optional<std::string_view> get(std::string_view name) const;
  // Every value of a repeatable option, in order.
  std::vector<std::string_view> all(std::string_view name) const;
  // The option's value; InputError "missing option --NAME" when absent.
  std::string_view require(std::string_view name) const;
  const std::vector<std::string_view>& positional() const { return positional_; }
  // The first positional word; InputError "missing WHAT" when there is none.
  std::string_view first(std::string_view what) const;
  // The one positional word; InputError when there is none or more than one.
  std::string_view only(std::string_view what) const;

 private:
  struct Given {
    std::string_view name;
    std::string_view value;
  };
  std::vector<Given> given_;
  std::vector<std::string_view> positional_;
  bool help_ = false;
};

}  // namespace qeb2g::cli
