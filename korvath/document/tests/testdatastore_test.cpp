// The test-data store: the instances it owns by name and the current test object.
#include <gtest/gtest.h>

#include <bodkit.h>

#include "testdatastore.h"

// Puts objects into a store and takes them back, first by name, with sources and results kept
// apart, then through the single current object, where each result depends on the calls before it.
TEST(TestDataStore, OwnershipAndTheCurrentObject) {
    CTestDataStore store;
    store.SetTestSourceObj("ObjCustomer", BusinessObjectPtr(new BusinessObject("Customer")));
    store.SetTestSourceObj("ObjNull", nullptr);
    store.SetTestResultObj("ObjClient", BusinessObjectPtr(new BusinessObject("Client")));
    EXPECT_NE(store.FindTestSourceObj("ObjCustomer"), nullptr);
    EXPECT_EQ(store.FindTestSourceObj("ObjNull"), nullptr);
    EXPECT_EQ(store.FindTestResultObj("ObjCustomer"), nullptr);

    // Removing hands ownership back to the caller, so a second removal finds nothing.
    BusinessObjectPtr back = store.RemoveTestSourceObj("ObjCustomer");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getName(), "Customer");
    EXPECT_EQ(store.RemoveTestSourceObj("ObjCustomer"), nullptr);

    EXPECT_TRUE(store.SetCurrentTestObj(BusinessObjectPtr(new BusinessObject("Generic"))));
    // True is returned only when an object arrives while none is current; null leaves none, so the
    // last call gives true again.
    EXPECT_FALSE(store.SetCurrentTestObj(BusinessObjectPtr(new BusinessObject("Generic"))));
    EXPECT_FALSE(store.SetCurrentTestObj(nullptr));
    EXPECT_EQ(store.GetCurrentTestObj(), nullptr);
    EXPECT_TRUE(store.SetCurrentTestObj(BusinessObjectPtr(new BusinessObject("Generic"))));
}
