#pragma once
// Makes a repository of a given size for the benchmarks: business-object definitions with their
// attributes (every fifth attribute a child business object, some of them multiple), verbs, maps
// with a text of a few kilobytes, relationship definitions whose participants are business objects
// of those definitions (each with a key and a few other attributes and its storage settings), and
// one user.

#include <wx/string.h>

struct CRepoGenSize {
    int definitions = 2000;
    int attributes = 50;
    int maps = 5000;
    int mapTextBytes = 4000;
    int relationships = 2000;
    int participants = 5;        // per relationship
    int participantAttrs = 4;    // per participant, the first one the key
};

// Creates the repository of `server` in the current repository folder. False with `error`.
bool GenerateRepository(const wxString& server, const CRepoGenSize& size, const wxString& user,
                        const wxString& password, wxString& error);
