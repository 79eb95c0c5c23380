/*
 * Splits a program's arguments once, at construction, into a map of option values and a list of
 * plain arguments, which the getters then look up without changing them. Value and TakePassword
 * both go through Get. ScrubOption works on the raw C vector and needs no object, so it has to run
 * after the arguments were copied out of that vector.
 */
#include "commandline.h"

#include <cctype>
#include <cstring>

#include <wx/utils.h>

CCommandLine::CCommandLine(int argc, const wxString* argv, const wxString& letters, Repeat repeat) {
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    Parse(args, letters, repeat);
}

CCommandLine::CCommandLine(const std::vector<wxString>& args, const wxString& letters,
                           Repeat repeat) {
    Parse(args, letters, repeat);
}

void CCommandLine::Parse(const std::vector<wxString>& args, const wxString& letters,
                         Repeat repeat) {
    const wxString known = letters.Lower();
    for (const wxString& arg : args) {
        // A lone "-" stays plain. With 's' among the letters, "-SMyServer" stores "MyServer" under
        // 's', but "-s" and "MyServer" as two arguments store "" and leave MyServer plain.
        if (arg.length() >= 2 && (arg[0] == '-' || arg[0] == '/')) {
            wxUniChar c = arg[1];
            // Only an ASCII character survives the cast to char unchanged.
            if (c.IsAscii()) {
                char letter = static_cast<char>(std::tolower(static_cast<char>(c)));
                if (known.find(letter) != wxString::npos) {
                    if (repeat == Repeat::LastWins || !m_options.count(letter))
                        m_options[letter] = arg.Mid(2);
                    continue;
                }
            }
        }
        m_plain.push_back(arg);
    }
}

std::optional<wxString> CCommandLine::Get(char letter) const {
    auto it = m_options.find(static_cast<char>(std::tolower(letter)));
    if (it == m_options.end())
        return std::nullopt;
    return it->second;
}

wxString CCommandLine::Value(char letter) const { return Get(letter).value_or(wxString()); }

wxString CCommandLine::TakePassword(char letter) const {
    wxString password = Value(letter);
    wxString fromEnv;
    if (wxGetEnv("VOSTREL_PASSWORD", &fromEnv)) {
        // Has, not a test for empty text: a bare option letter gives an empty password that still
        // wins over the environment.
        if (!Has(letter))
            password = fromEnv;
        wxUnsetEnv("VOSTREL_PASSWORD");
    }
    return password;
}

void CCommandLine::ScrubOption(int argc, char** argv, char letter) {
    const char lower = static_cast<char>(std::tolower(letter));
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (arg && (arg[0] == '-' || arg[0] == '/') && std::tolower(arg[1]) == lower) {
            // Stops before the terminator, so "-pabc" becomes "-p" and three blanks.
            for (char* p = arg + 2; *p; ++p)
                *p = ' ';
        }
    }
}
