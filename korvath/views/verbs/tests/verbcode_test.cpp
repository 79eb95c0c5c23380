// The verb-setting code, byte for byte, for each kind of source and destination, and the values
// that are refused.
#include <gtest/gtest.h>

#include "verbcode.h"

namespace {

// The code around the two blocks; @SOURCE@ and @DEST@ stand for the blocks of a case,
// @CHECK_SOURCE@ and @CHECK_DEST@ for the check of each retrieved value.
const char* const kFrame =
    "{\n"
    "\tString _zm_VerbSourceValue = null;\n"
    "\n"
    "\t//\n"
    "\t// RETRIEVE SOURCE\n"
    "\t//\n"
    "\t{\n"
    "@SOURCE@"
    "\n"
    "@CHECK_SOURCE@"
    "\t}\n"
    "\n"
    "\tBusObj _zm_VerbDestBusObj = null;\n"
    "\n"
    "\t//\n"
    "\t// RETRIEVE DESTINATION\n"
    "\t//\n"
    "\t{\n"
    "@DEST@"
    "\n"
    "@CHECK_DEST@"
    "\t}\n"
    "\n"
    "\n"
    "\tif((_zm_VerbSourceValue != null) && (_zm_VerbDestBusObj != null))\n"
    "\t{\n"
    "\t\t_zm_VerbDestBusObj.setVerb(_zm_VerbSourceValue);\n"
    "\t}\n"
    "}";

// The check of a retrieved value: @VARIABLE@ is checked, @MESSAGE@ and @WHAT@ make the warning.
const char* const kCheck =
    "\t\tif(dataValidationLevel >= 1)\n"
    "\t\t{\n"
    "\t\t\tif(@VARIABLE@ == null)\n"
    "\t\t\t{\n"
    "\t\t\t\tString warningMessage = \"@MESSAGE@ The @WHAT@ was \\'null\\'.\";\n"
    "\n"
    "\t\t\t\t//\n"
    "\t\t\t\t// Log a warning about this failure.\n"
    "\t\t\t\t//\n"
    "\t\t\t\tlogWarning(warningMessage);\n"
    "\t\t\t\tif(failOnInvalidData)\n"
    "\t\t\t\t{\n"
    "\t\t\t\t\t//\n"
    "\t\t\t\t\t// Fail the map execution with a warning message\n"
    "\t\t\t\t\t//\n"
    "\t\t\t\t\tthrow new MapFailureException(warningMessage);\n"
    "\t\t\t\t}\n"
    "\t\t\t}\n"
    "\t\t}\n";

// Spliced into the Java string literal of kCheck. The \" before and after getName() closes and
// reopens that literal, so the generated code adds the map's name when it runs; \\' leaves \' in
// the Java text.
const char* const kTopMessage =
    "Invalid data encountered when attempting to set the verb of business object 'Dest1' while "
    "running map \\'\" + getName() + \"\\'.";
// Goes with a child destination whatever the source is: the message names the attribute being set,
// so the constant-verb case with a child destination expects it too.
const char* const kChildMessage =
    "Invalid data encountered when attempting to set the verb of 'Address' attribute of business "
    "object 'Dest1' while running map \\'\" + getName() + \"\\'.";

// Each block ends its own last line, because kFrame follows the marker with a newline that must
// come out as an empty line.
const char* const kConstantSource =
    "\t\t// Setting to a constant verb <Create>\n"
    "\t\t_zm_VerbSourceValue = \"Create\";\n";
const char* const kTopSource =
    "\t\t// Get verb from top level business object\n"
    "\t\t_zm_VerbSourceValue = Src1.getVerb();\n";
// When the child is null, _zm_VerbSourceValue keeps the null it was declared with in kFrame, and
// the check after the block reports it.
const char* const kChildSource =
    "\t\t// Get verb from child business object\n"
    "\t\tBusObj _zm_fromBusObj = Src1.getBusObj(\"Address\");\n"
    "\t\tif(_zm_fromBusObj != null)\n"
    "\t\t{\n"
    "\t\t\t_zm_VerbSourceValue = _zm_fromBusObj.getVerb();\n"
    "\t\t}\n";
const char* const kTopDest =
    "\t\t//Setting verb to that of top level business object\n"
    "\t\t_zm_VerbDestBusObj = Dest1;\n";
// The attribute name goes to getBusObj and setWithCreate, the type name to new BusObj; both are
// "Address" here. A newly created child is attached only if a source verb was found, so a failed
// source adds no empty child to Dest1. That test relies on the source block running first.
const char* const kChildDest =
    "\t\t//Setting verb to that of child business object\n"
    "\t\t_zm_VerbDestBusObj = Dest1.getBusObj(\"Address\");\n"
    "\t\tif(_zm_VerbDestBusObj == null)\n"
    "\t\t{\n"
    "\t\t\t_zm_VerbDestBusObj = new BusObj(\"Address\");\n"
    "\t\t\tif((_zm_VerbSourceValue != null) && (_zm_VerbDestBusObj != null))\n"
    "\t\t\t\tDest1.setWithCreate(\"Address\", _zm_VerbDestBusObj);\n"
    "\t\t}\n";

wxString Check(const char* variable, const char* what, const char* message) {
    wxString text = kCheck;
    text.Replace("@VARIABLE@", variable);
    text.Replace("@WHAT@", what);
    text.Replace("@MESSAGE@", message);
    return text;
}

// Replacing @SOURCE@ first leaves @CHECK_SOURCE@ alone, since there an underscore, not @, precedes
// SOURCE; the same holds for @DEST@. Both checks carry the same message and differ in the variable
// and its description.
wxString Expected(const char* source, const char* dest, const char* message) {
    wxString text = kFrame;
    text.Replace("@SOURCE@", source);
    text.Replace("@DEST@", dest);
    text.Replace("@CHECK_SOURCE@", Check("_zm_VerbSourceValue", "source value", message));
    text.Replace("@CHECK_DEST@",
                 Check("_zm_VerbDestBusObj", "destination business object", message));
    return text;
}

// The destination is always Dest1, the name written out in the expected blocks and messages. An
// empty attribute selects the top-level object on its side.
SVerbCodeRequest Request(int kind, const char* srcBo, const char* srcAttr, const char* destAttr,
                         const char* destType, const char* verb) {
    SVerbCodeRequest r;
    r.m_nSourceKind = kind;
    r.m_strSrcBo = srcBo;
    r.m_strSrcAttr = srcAttr;
    r.m_strDestBo = "Dest1";
    r.m_strDestAttr = destAttr;
    r.m_strDestType = destType;
    r.m_strVerb = verb;
    return r;
}

}  // namespace

TEST(VerbCode, TemplatesByteForByte) {
    struct Case { const char* name; SVerbCodeRequest request; wxString code; };
    // The last case has a source kind that is neither constant nor business object: the call still
    // succeeds, but with empty code.
    const Case cases[] = {
        {"constant verb, top level", Request(VERB_FROM_CONSTANT, "", "", "", "", "Create"),
         Expected(kConstantSource, kTopDest, kTopMessage)},
        {"constant verb, child", Request(VERB_FROM_CONSTANT, "", "", "Address", "Address", "Create"),
         Expected(kConstantSource, kChildDest, kChildMessage)},
        {"get from top level", Request(VERB_FROM_BUSOBJ, "Src1", "", "", "", ""),
         Expected(kTopSource, kTopDest, kTopMessage)},
        {"get from child to child", Request(VERB_FROM_BUSOBJ, "Src1", "Address", "Address",
                                            "Address", ""),
         Expected(kChildSource, kChildDest, kChildMessage)},
        {"another source kind", Request(2, "Src1", "", "", "", "Create"), wxString()},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the last case shows the old text being cleared, not merely left
        // unset.
        wxString code = "before";
        EXPECT_TRUE(GenerateVerbCode(c.request, code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}

// The values end up inside quoted Java strings, where a quote would end the string, a backslash
// would start an escape and a line break would split the literal. Four bad values in six fields
// make 24 requests.
TEST(VerbCode, RefusesValuesThatWouldBreakTheJavaText) {
    for (const char* bad : {"A\"B", "A\\B", "A\rB", "A\nB"}) {
        for (wxString SVerbCodeRequest::*field :
             {&SVerbCodeRequest::m_strSrcBo, &SVerbCodeRequest::m_strSrcAttr,
              &SVerbCodeRequest::m_strDestBo, &SVerbCodeRequest::m_strDestAttr,
              &SVerbCodeRequest::m_strDestType, &SVerbCodeRequest::m_strVerb}) {
            // Built anew each time so that exactly one field is bad. The verb is refused as well,
            // although code for a business-object source doesn't use it.
            SVerbCodeRequest r = Request(VERB_FROM_BUSOBJ, "Src1", "Address", "Address",
                                         "Address", "Create");
            r.*field = bad;
            // A refusal must leave the caller's text untouched, unlike the unknown source kind,
            // which succeeds and empties it.
            wxString code = "kept";
            EXPECT_FALSE(GenerateVerbCode(r, code)) << bad;
            EXPECT_EQ(code, "kept") << bad;
        }
    }
}
