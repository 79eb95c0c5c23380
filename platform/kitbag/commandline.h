#pragma once
// The programs' command line: options are a '-' or '/' and one letter, compared case-blind, with
// the value directly behind the letter ("-sMyServer"); anything else is a plain argument (a file).

#include <map>
#include <optional>
#include <vector>

#include <wx/string.h>

class CCommandLine {
public:
    // Which of a repeated option stands.
    enum class Repeat { LastWins, FirstWins };

    CCommandLine() = default;
    // `argv[0]` is the program and is skipped. `letters` are the option letters the program knows
    // (lower case); an argument that starts with '-' or '/' and another letter is kept as plain.
    CCommandLine(int argc, const wxString* argv, const wxString& letters,
                 Repeat repeat = Repeat::LastWins);
    CCommandLine(const std::vector<wxString>& args, const wxString& letters,
                 Repeat repeat = Repeat::LastWins);

    // The value of an option; empty optional when it was not given. Of a repeated option, the
    // later one unless the line was read with Repeat::FirstWins.
    std::optional<wxString> Get(char letter) const;
    // The value of an option, or "" when it was not given.
    wxString Value(char letter) const;
    bool Has(char letter) const { return Get(letter).has_value(); }
    const std::vector<wxString>& Plain() const { return m_plain; }

    // The password of a program the suite starts: the value of option `letter` when given,
    // otherwise the environment variable VOSTREL_PASSWORD. The variable is removed from this
    // process's environment in both cases, so programs started later do not inherit it.
    wxString TakePassword(char letter) const;

    // Overwrites every argument in a C argument vector that carries option `letter` (case-blind)
    // with blanks of the same length, so that a password does not stay readable in the process's
    // arguments after the program read it.
    static void ScrubOption(int argc, char** argv, char letter);

private:
    void Parse(const std::vector<wxString>& args, const wxString& letters, Repeat repeat);
    std::map<char, wxString> m_options;
    std::vector<wxString> m_plain;
};
