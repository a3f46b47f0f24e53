/*
 * Checks the declared form keys against their users: the names in form_key::All are unique and
 * start with ':', the menus open only keys from that list, and registerFirmwareForms registers
 * each one.
 */
#include "gui/FormFactory.h"
#include "host/FirmwareForms.h"
#include "mainmenu/MenuTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the names' text, not their addresses, so equal names match wherever they are stored.
bool listed(const char* name, const AnyFormKey* begin, const AnyFormKey* end)
{
    return std::any_of(begin, end,
                       [name](AnyFormKey key) { return std::strcmp(key.name(), name) == 0; });
}

bool declared(AnyFormKey key)
{
    return listed(key.name(), std::begin(form_key::All), std::end(form_key::All));
}

// The keys the menu groups and the menu-item table (the user menu) open.
std::vector<AnyFormKey> menuKeys()
{
    std::vector<AnyFormKey> keys;
    for (int index = 0; index < MenuGroupCount; ++index)
        keys.push_back(menuGroup(index).formKey);
    // Ids without an item, and items that open no form, are skipped.
    for (int id = 0; id < MenuItemIdCount; ++id)
        if (const MenuItem* item = menuItem(id); item && item->formKey)
            keys.push_back(item->formKey);
    return keys;
}

TEST(FormKeysTest, KeysAreDeclaredOnceAndMenusOpenDeclaredKeys)
{
    std::set<std::string> names;
    for (AnyFormKey key : form_key::All) {
        ASSERT_TRUE(key);
        EXPECT_EQ(key.name()[0], ':') << key.name();
        EXPECT_TRUE(names.insert(key.name()).second) << "declared twice: " << key.name();
    }
    for (AnyFormKey key : menuKeys())
        EXPECT_TRUE(declared(key)) << "a menu opens an undeclared key: " << key.name();
}

TEST(FormKeysTest, EveryKeyIsRegistered)
{
    // The table outlives a test: clearing it first keeps earlier registrations from satisfying the
    // check, and clearing it afterwards leaves none behind.
    FormTable::clear();
    registerFirmwareForms();
    for (AnyFormKey key : form_key::All)
        EXPECT_TRUE(FormTable::registered(key)) << key.name() << " is not registered";
    FormTable::clear();
}

} // namespace
