#pragma once
// The XML library's start and end for the whole program. The application starts it once before
// anything reads a map and ends it at exit; a start that fails leaves it unusable, and the
// program then ends. The library counts its starts, so code that starts it again on its own (the
// map's DOM) keeps it alive until its own end. UI thread only.

// Starts the XML library; false when it could not be started.
bool InitXMLLibrary();
// Ends one start of the XML library. Only after a successful InitXMLLibrary.
void TermXMLLibrary();
