#pragma once
// What the workbench tree asks of the response view: the response object it shows and whether a
// row of it is selected (Compare BOs compares an instance with the response). The response view
// implements it; the frame hands it to the tree. User-interface thread only.

class BusinessObject;

class IResponseSide {
public:
    virtual ~IResponseSide() = default;
    // The response object shown; nullptr when there is none (none yet, or removed).
    virtual BusinessObject* ShownObject() const = 0;
    // True while the user has selected the response's row.
    virtual bool HasSelectedRow() const = 0;
};
