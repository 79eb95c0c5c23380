#include "demorelations.h"

#include "repository.h"

namespace {

// A business-object participant keyed by `key`, with the other attributes `others`.
CRepoRole BoRole(const wxString& name, const wxString& bo, const wxString& key,
                 const std::vector<wxString>& others, const wxString& table) {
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

std::vector<CRepoRelDef> DemoRelationships() {
    CRepoRelDef client;
    client.name = "Client";
    client.identity = true;
    client.dbType = RepoDbType::Oracle;
    client.url = "jdbc:oracle:thin:@localhost:1521:REL";
    client.roles = {BoRole("Crm", "Customer", "CustomerId", {"Name"}, "CLIENT_CRM"),
                    BoRole("Erp", "Customer", "CustomerId", {"Status"}, "CLIENT_ERP")};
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
    CRepoRole sku;
    sku.name = "Sku";
    sku.kind = RepoRoleKind::Data;
    product.roles.push_back(sku);
    return {client, order, product};
}

}  // namespace

bool StoreDemoRelationships(CRepository& repo, std::vector<CRepoChange>& changes, wxString& why) {
    for (const CRepoRelDef& def : DemoRelationships()) {
        bool duplicate = false;
        if (!repo.SaveRelationship(def, "", duplicate, changes)) {
            why = repo.Error();
            return false;
        }
    }
    return true;
}

int DemoRelationshipCount() { return static_cast<int>(DemoRelationships().size()); }
