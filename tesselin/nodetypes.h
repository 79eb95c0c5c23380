#pragma once
// The node types of Tesselin's two trees and the images that stand for them. The relationship
// tree's nodes show relationship definitions and their parts; the business-object tree's nodes
// show the server's business-object definitions. Constants only; any thread.

// Relationship tree.
enum ERelNodeType {
    REL_NODE_RELATIONSHIP = 10,
    REL_NODE_PARTICIPANT = 11,
    REL_NODE_ROOT = 13,
    REL_NODE_ATTRIBUTE = 15,        // an attribute of a participant business object
    REL_NODE_KEY_ATTRIBUTE = 16,    // a participant instance identifier attribute
    REL_NODE_PARTICIPANT_BO = 17,   // the participant's type: a business object
    REL_NODE_DATA = 20,             // the participant's type: data
};

// Business-object tree (the Participant Types window).
enum EBONodeType {
    BO_NODE_ROOT = 1,
    BO_NODE_DEFINITION = 2,
    BO_NODE_ATTRIBUTE = 3,
    BO_NODE_PLACEHOLDER = 4,
    BO_NODE_DATA = 5,
    BO_NODE_GROUP = 6,
};

// Indexes into the trees' shared image list.
enum ENodeImage {
    IMG_RELATIONSHIP = 0,
    IMG_PARTICIPANT = 1,
    IMG_PLACEHOLDER = 2,
    IMG_ROOT = 3,
    IMG_KEY_ATTRIBUTE = 4,
    IMG_ATTRIBUTE = 5,
    IMG_BUSINESS_OBJECT = 6,
    IMG_BO_ROOT = 9,
    IMG_DATA = 10,
    IMG_GROUP = 11,
    IMG_DEF_ATTRIBUTE = 12,
    IMG_DEF_KEY_ATTRIBUTE = 13,
    IMG_COUNT = 14,
};

inline bool IsRelAttributeNode(int type) {
    return type == REL_NODE_ATTRIBUTE || type == REL_NODE_KEY_ATTRIBUTE;
}
