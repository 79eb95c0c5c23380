/*
 * Wraps the start and end of Xerces, turning the exception of a failed start into false.
 */
#include "xmllibrary.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

bool InitXMLLibrary() {
    try {
        xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException&) {
        return false;
    }
    return true;
}

void TermXMLLibrary() {
    xercesc::XMLPlatformUtils::Terminate();
}
