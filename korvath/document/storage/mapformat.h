#pragma once
// The element and attribute names of the map's XML form (docs/map-format.md), for the map
// document classes; xmldom.h holds the names of its text encoding. Constants, converted once at
// start-up: any thread may read them.

#include "xmldom.h"

namespace mapformat {

inline const xmldom::CName kMap("map"), kFormat("format"), kName("name"),
    kModelVersion("modelVersion"), kNextCodeNumber("nextCodeNumber"), kProperties("properties"),
    kVersion("version"), kTraceLevel("traceLevel"), kImplicitTransaction("implicitTransaction"),
    kValidationLevel("dataValidationLevel"), kFailOnInvalid("failOnInvalidData"),
    kFileDeclaration("fileDeclaration"), kLocalDeclaration("localDeclaration"),
    kBusinessObjects("businessObjects"), kSource("source"), kDestination("destination"),
    kTemporary("temporary"), kBusinessObject("businessObject"), kIndex("index"), kType("type"),
    kInstance("instance"), kLeft("left"), kTop("top"), kRight("right"), kBottom("bottom"),
    kVerbCode("verbCode"), kNumber("number"), kKeyPath("keyPath"), kSetting("setting"),
    kCode("code"), kAttribute("attribute"), kId("id"), kRules("rules"), kRule("rule"),
    kKind("kind"), kExecOrder("execOrder"), kDisplayOrder("displayOrder"),
    kGenerated("generated"), kComment("comment"), kPath("path"), kAttrType("attrType"),
    kBOType("boType"), kTmpAttr("temporary"), kIsBusObj("isBusObj"), kMultiple("multiple"),
    kDelimiter("delimiter"), kSubStrIndex("subStringIndex"), kSubmapType("submapType"),
    kSubmapName("submapName"), kCondition("condition"), kValueIsText("valueIsText"),
    kValue("value"), kMessages("messages"), kServerDiagram("serverDiagram"),
    kSubmap("submap");

}  // namespace mapformat
