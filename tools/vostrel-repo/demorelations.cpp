/*
 * Holds the demo relationship definitions and their instances as tables in code and writes them to
 * a repository. StoreDemoRelationships saves the definitions, and StoreDemoInstances then turns
 * the values of each participant into the text of a business object, or plain data, and adds it in
 * a batch. The two tables are tied together by relationship and role names, so a name changed in
 * one must be changed in the other. The counts are taken from the same tables that are stored.
 */
#include "demorelations.h"

#include <memory>

#include "bodkit.h"
#include "jdserver.h"
#include "repository.h"

namespace {

// A business-object participant keyed by `key`, with the other attributes `others`.
CRepoRole BoRole(const wxString& name, const wxString& bo, const wxString& key,
                 const std::vector<wxString>& others, const wxString& table) {
    // The key is pushed first, so attrs[0] is the key attribute of a role made here;
    // DemoRelationships relies on that when it names a column.
    CRepoRole r;
    r.name = name;
    r.kind = RepoRoleKind::BusinessObject;
    r.boPath = bo;
    r.boVersion = "1.0.0";
    r.attrs.push_back({key, true, "", "", 0});
    for (const wxString& o : others)
        r.attrs.push_back({o, false, "", "", 0});
    r.tableName = table;
    r.idColumn = "REL_ID";
    r.statusColumn = "STATUS";
    r.managed = true;
    return r;
}

// The definitions differ on purpose of variety in what they set: Client and SalesOrd are identity
// relationships, while Product is static and cached and has a participant that is data.
std::vector<CRepoRelDef> DemoRelationships() {
    CRepoRelDef client;
    client.name = "Client";
    client.identity = true;
    client.dbType = RepoDbType::Oracle;
    client.url = "jdbc:oracle:thin:@localhost:1521:REL";
    client.roles = {BoRole("Crm", "Customer", "CustomerId", {"Name"}, "CLIENT_CRM"),
                    BoRole("Erp", "Customer", "CustomerId", {"Status"}, "CLIENT_ERP")};
    // attrs[0] is CustomerId, the key that BoRole put first, so it is the key of the Erp
    // participant that gets a column name of its own.
    client.roles[1].attrs[0].column = "ERP_CUST";

    CRepoRelDef order;
    order.name = "SalesOrd";
    order.identity = true;
    order.roles = {BoRole("Web", "SalesOrder", "OrderId", {"Lines[0].LineNumber"}, "ORDER_WEB"),
                   BoRole("Erp", "SalesOrder", "OrderId", {"CustomerId"}, "ORDER_ERP")};
    order.roles[1].procName = "order_erp_ins";

    CRepoRelDef product;
    product.name = "Product";
    product.isStatic = true;
    product.cached = true;
    product.dbType = RepoDbType::SqlServer;
    product.roles = {BoRole("Catalog", "Product", "ProductId", {"Description"}, "PROD_CAT")};
    // A data participant has no business object behind it, so BoRole does not fit and neither path
    // nor attributes are set.
    CRepoRole sku;
    sku.name = "Sku";
    sku.kind = RepoRoleKind::Data;
    product.roles.push_back(sku);
    return {client, order, product};
}

// One demo instance: per participant its role, and its values (attribute path, text) or data.
struct DemoPart {
    const char* role;
    const char* type;  // the business object's type; null for data
    std::vector<std::pair<const char*, wxString>> values;
    // Read only when type is null; otherwise the values above make up the participant.
    wxString data;
};
DemoPart BoPart(const char* role, const char* type,
                std::vector<std::pair<const char*, wxString>> values) {
    return DemoPart{role, type, std::move(values), wxString()};
}
DemoPart DataPart(const char* role, const wxString& data) {
    return DemoPart{role, nullptr, {}, data};
}

// The first part creates the instance and the later ones join it, so parts must hold at least one
// entry for anything to be stored.
struct DemoInst {
    const char* rel;
    std::vector<DemoPart> parts;
};

// Makes 8 Client, 6 SalesOrd and 6 Product instances, 20 in all, with the same values on each
// call.
std::vector<DemoInst> DemoInstances() {
    static const char* const kCustomers[] = {"Aster Foods",  "Birch & Sons", "Cobalt Labs",
                                             "Dune Textiles", "Elm Street Co", "Fjord Marine",
                                             "Garnet Tools", "Harbor Books"};
    static const char* const kProducts[] = {"Copper kettle", "Linen towel", "Oak cutting board",
                                            "Steel whisk",  "Clay mug",     "Wool blanket"};
    std::vector<DemoInst> insts;
    int n = 0;
    for (const char* name : kCustomers) {
        ++n;
        // The first customer gets C-1001 on one side and E-7001 on the other. n % 3 is 0 for the
        // third and sixth, Cobalt Labs and Fjord Marine, which are on Hold; the others are Active.
        insts.push_back({"Client",
                         {BoPart("Crm", "Customer",
                           {{"CustomerId", wxString::Format("C-%d", 1000 + n)}, {"Name", name}}),
                          BoPart("Erp", "Customer",
                           {{"CustomerId", wxString::Format("E-%d", 7000 + n)},
                            {"Status", n % 3 ? "Active" : "Hold"}})}});
    }
    for (int i = 1; i <= 6; ++i) {
        // Stays within the eight customers made above: order 1 belongs to C-1002 and order 6 to
        // C-1007. The remainder keeps the number between 1001 and 1008 if more orders are added.
        const wxString customer = wxString::Format("C-%d", 1000 + (i % 8) + 1);
        insts.push_back({"SalesOrd",
                         {BoPart("Web", "SalesOrder",
                           {{"OrderId", wxString::Format("W-%d", 5000 + i)},
                            {"CustomerId", customer},
                            {"Lines[0].LineNumber", "1"}}),
                          BoPart("Erp", "SalesOrder",
                           {{"OrderId", wxString::Format("SO-%d", 88000 + i)},
                            {"CustomerId", customer}})}});
    }
    n = 0;
    for (const char* name : kProducts) {
        ++n;
        DemoInst inst{"Product",
                      {BoPart("Catalog", "Product",
                              {{"ProductId", wxString::Format("P-%d", 100 + n)},
                               {"Description", name}}),
                       DataPart("Sku", wxString::Format("SKU-%d-A", 100 + n))}};
        // Products 1, 3 and 5 get a second Sku, so P-101 has both SKU-101-A and SKU-101-B: one
        // role may appear twice in an instance.
        if (n % 2)
            inst.parts.push_back(DataPart("Sku", wxString::Format("SKU-%d-B", 100 + n)));
        insts.push_back(inst);
    }
    return insts;
}

// Sets `text` at `path` ("Name", or "Lines[0].LineNumber": one child level) in `object`.
void SetDemoValue(BusinessObject& object, const wxString& path, const wxString& text) {
    if (!path.Contains("[")) {
        object.setAttrValue(path, text, object.getAttrType(path));
        return;
    }
    // "Lines[0].LineNumber" splits into "Lines" and "LineNumber". The index between the brackets
    // is not read.
    const wxString head = path.BeforeFirst('['), rest = path.AfterFirst('.');
    // The type of the child comes from the parent's description of the attribute; without a
    // description the object is left as it was.
    const BOAttrType* desc = object.getAttrDesc(head);
    if (!desc)
        return;
    auto child = std::make_unique<BusinessObject>(desc->getTypeName());
    child->setAttrValue(rest, text, child->getAttrType(rest));
    // A fresh container with a single child is made on each call, so two values under the same
    // head would not end up in one child.
    auto container = std::make_unique<BusObjContainer>(desc->getTypeName());
    container->insertObject(std::move(child));
    object.setAttrContainer(head, std::move(container));
}

}  // namespace

bool StoreDemoInstances(CRepository& repo, const std::vector<CRepoDef>& defs, wxString& why) {
    BusObjSpecDirectory& directory = getTheBusObjSpecDirectory();
    // The objects below are made from a type name alone, so the specifications go into the shared
    // directory first. A type that is already there is kept.
    for (const CRepoDef& def : defs)
        if (!directory.find(def.name))
            directory.insert(CJDServer::MakeSpec(def));
    if (!repo.BeginInstanceBatch()) {
        why = repo.Error();
        return false;
    }
    for (const DemoInst& inst : DemoInstances()) {
        // Zero means that the instance does not exist yet. It is reset for each instance, or its
        // first part would be added to the one before.
        std::int64_t id = 0;
        for (const DemoPart& p : inst.parts) {
            CRepoPart part;
            part.role = p.role;
            part.instId = id;
            if (p.type) {
                BusinessObject object(p.type);
                object.setVerb("Create");
                for (const auto& [path, text] : p.values)
                    SetDemoValue(object, path, text);
                wxString text;
                // toText puts its own reason into why, so repo.Error() is not asked here. The
                // batch still has to be ended, with false to give it up.
                if (!object.toText(text, &why)) {
                    repo.EndInstanceBatch(false);
                    return false;
                }
                part.value = text.utf8_string();
            } else {
                part.value = p.data.utf8_string();
            }
            if (!(id ? repo.AddParticipant(inst.rel, part) : repo.CreateInstance(inst.rel, part))) {
                // The reason is fetched before the batch is ended, since that is another call on
                // the same repository.
                why = repo.Error();
                repo.EndInstanceBatch(false);
                return false;
            }
            // CreateInstance leaves the new number in part.instId; carried over in id, it sends
            // the remaining parts to AddParticipant.
            id = part.instId;
        }
    }
    if (!repo.EndInstanceBatch(true)) {
        why = repo.Error();
        return false;
    }
    return true;
}

int DemoInstanceCount() { return static_cast<int>(DemoInstances().size()); }

bool StoreDemoRelationships(CRepository& repo, std::vector<CRepoChange>& changes, wxString& why) {
    for (CRepoRelDef def : DemoRelationships()) {
        bool duplicate = false;
        if (!repo.SaveRelationship(def, "", duplicate, changes)) {
            why = repo.Error();
            return false;
        }
    }
    return true;
}

int DemoRelationshipCount() { return static_cast<int>(DemoRelationships().size()); }
