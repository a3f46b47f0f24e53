#pragma once

// Who the work of opening a page counts to. A page form reads the page's
// files, looks at its check and runs its parse and its first layout between
// begin() and end() of the account it was opened on, and nothing of it
// after; the busy sign, the check program and the later paints are
// nobody's. The
// user's own openings (help, the file browser) have no account; a page an
// application asked for is opened on that application's account
// (lua/LuaExternalView.h). Firmware thread only.
class PageCostAccount
{
public:
    virtual void begin() = 0;
    virtual void end() = 0;

protected:
    ~PageCostAccount() = default;
};

// begin() of the account for one scope and end() when it closes; nothing
// without an account.
class PageCostScope
{
public:
    explicit PageCostScope(PageCostAccount* account) : account_(account)
    {
        if (account_)
            account_->begin();
    }
    ~PageCostScope()
    {
        if (account_)
            account_->end();
    }
    PageCostScope(const PageCostScope&) = delete;
    PageCostScope& operator=(const PageCostScope&) = delete;

private:
    PageCostAccount* account_;
};
