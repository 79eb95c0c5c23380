#pragma once
// The image list that both of Tesselin's trees show their nodes with (indexes in nodetypes.h):
// small drawn symbols of 16 by 15 pixels, one colour and letter per kind of node. The caller owns
// the list; UI thread only.

class wxImageList;

// A new image list of every node image.
wxImageList* MakeTreeImages();
