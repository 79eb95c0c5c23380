#pragma once
// Bodkit: business objects, their specifications, the specification directory, attribute types,
// child containers and the text form.
//
// The text form of a business object (what .bo files hold and what the server writes into its
// log) is the dump form that the log browser's dump window reads: one item per line.
//
//   <StartHeader>
//   <Version:1.0.0>                 the specification's version
//   <EndHeader>
//   StartBO:Customer>
//   BusinessObject: Customer
//   Verb: Create                    empty when the object has no verb
//   Name = Joe                      a simple attribute
//   Phone = QvIgnore                a null attribute (the dump window shows <null>)
//   Note =                          the empty text
//   Address = Address               a child object (its type), followed by its block
//   StartChild:Address>
//     StartBO:Address>
//     BusinessObject: Address
//     Verb: Update
//     City = Paris
//     EndBO:Address>
//   EndChild:Address>
//   Lines = 2                       multiple cardinality: the number of entries, then one
//   StartChild:Lines>               block per entry; an empty entry is a block without a
//     StartBO:Line>                 BusinessObject line
//     EndBO:Line>
//     StartBO:Line>
//     BusinessObject: Line
//     ...
//     EndBO:Line>
//   EndChild:Lines>
//   EndBO:Customer>
//
// Reading follows the dump window's line rules (a name, then '=' or ':' and the value; '<' and '>'
// may surround an item; white space at both ends of name and value is dropped; QvIgnore in any
// letter case is null) and adds checks: attributes must be those of the type's specification,
// blocks must be closed, children must have the attribute's type. Errors name their line.
//
// Escapes in values and verbs. The value is written so that the dump window still shows it
// readably, and reads back exactly:
//   \\  a backslash          \n  line feed        \r  carriage return     \t  tab
//   \xHH  the character of code HH (two hex digits): other control characters, and
//         '<' (\x3C), '>' (\x3E), '[' (\x5B) and ']' (\x5D), which the dump window and the
//         log reader treat as delimiters
//   \uHHHH / \UHHHHHHHH  a white-space character beyond ASCII at either end of the value
// A blank at the start or the end of a value is written \x20 (only the outermost one; blanks
// inside stay as they are), and a value that reads "QvIgnore" in any letter case has its first
// letter escaped (\x51vIgnore), so it is not taken for null. Every other character, non-ASCII
// text included, is written as it is (UTF-8 in files). A backslash followed by anything else is
// an error.
//
// Names (types, attributes) must begin with an ASCII letter and hold none of = : < > [ ] \, no
// control character and no blank at either end; attribute names must not be one of the line
// keywords (BusinessObject, Verb, StartBO, ...). An object whose names break this has no text
// form (toText answers false with the reason).
//
// The text form of a specification uses the same lines:
//   StartBusObjSpec:Customer>
//   BusObjSpec: Customer
//   Version: 1.0.0
//   AppText = ...
//   Verb = Create                   one per verb; VerbText = ... after it for a second text
//   StartAttr:Name>
//   Type = String                   then, when not their defaults: TypeNum, Key, ForeignKey,
//   Cardinality = 1                 Required, Relation, MaxLength, AppSpecInfo, Default, Comments
//   EndAttr:Name>
//   EndBusObjSpec:Customer>
// BusObjAndSpecSerializer writes the specifications an object needs ahead of its text form.

#include "busobjandspecserializer.h"
#include "businessobject.h"
#include "busobjspec.h"
#include "busobjspecdirectory.h"
#include "stringmessage.h"
