// "OK" of the "Server properties" dialog: the checks of the entries in the
// order the user is told, storing a server under its key with a clash
// settled by the user, and where the dialog's controls go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/netvarra/browse/FTPServerDialogLayout.h"
#include "plugins/netvarra/browse/FTPServerEntries.h"
#include "plugins/netvarra/ftp/FTPLoginDataBase.h"

namespace {

CFTPLogin ServerLogin(const char* name, const char* host, const char* alias, const char* user,
                      const char* password = "") {
  CFTPLogin login;
  login.name = name;
  login.host = host;
  login.alias = alias;
  login.user = user;
  login.password = password;
  return login;
}

// "KEY=name,host,alias,user,password " for each key asked, "-" when gone.
std::string Stored(CFTPLoginDataBase& logins, const std::vector<const char*>& keys) {
  std::string text;
  for (const char* key : keys) {
    CFTPLogin login;
    text += std::string(key) + "=";
    text += logins.Get(key, login) ? std::string(login.name.c_str()) + "," + login.host.c_str() + "," +
                                         login.alias.c_str() + "," + login.user.c_str() + "," + login.password.c_str()
                                   : "-";
    text += " ";
  }
  return text;
}

}  // namespace

TEST(FTPServerEntries, TheFirstRefusedEntryIsToldWithItsFieldToFocus) {
  struct Case {
    CFTPLogin values;
    bool anonymous;
    int field;  // 0: accepted
    const char* text;
  };
  const Case cases[] = {
      {ServerLogin("", "", "a/b", ""), false, 1, "Please enter a name."},
      {ServerLogin("Mine", "", "", "u"), false, 3, "Please enter a host name."},
      {ServerLogin("Mine", "ftp.example/x", "a/b", ""), false, 3, "A host name must not contain slashes ('/')."},
      {ServerLogin("Mine", "ftp.example", "a/b", ""), true, 6, "An alias must not contain slashes ('/')."},
      {ServerLogin("Mine", "ftp.example", "", ""), false, 4, "Please enter a user name or activate 'anonymous login'"},
      {ServerLogin("Mine", "ftp.example:2121", "", ""), true, 0, ""},
      {ServerLogin("Mine", "ftp.example", "work", "me", "pw"), false, 0, ""},
  };
  for (const Case& c : cases) {
    const FTPServerEntryProblem* problem = FindFTPServerEntryProblem(c.values, c.anonymous);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(problem ? problem->field : 0, c.field);
    EXPECT_STREQ(problem ? problem->text : "", c.text);
  }
  EXPECT_STREQ(FindFTPServerEntryProblem(ServerLogin("", "", "", ""), false)->caption, "Invalid name");
  EXPECT_STREQ(FindFTPServerEntryProblem(ServerLogin("n", "h/", "", ""), false)->caption, "Invalid host name");
  EXPECT_STREQ(FindFTPServerEntryProblem(ServerLogin("n", "h", "/", ""), false)->caption, "Invalid alias");
  EXPECT_STREQ(FindFTPServerEntryProblem(ServerLogin("n", "h", "", ""), false)->caption, "User name");
}

TEST(FTPServerEntries, AServerIsStoredUnderItsKeyAndAClashIsTheUsersToSettle) {
  CFTPLoginDataBase logins;
  logins.Add(ServerLogin("Old", "ftp.example", "", "old", "1"));
  std::vector<std::string> asked;
  bool answer = false;
  auto replace = [&](const std::string& question) {
    asked.push_back(question);
    return answer;
  };

  // A new server on a stored host: asked; "no" changes nothing.
  const CFTPLogin added = ServerLogin("New", "FTP.example", "", "");
  FTPServerStoreResult result = StoreFTPServerEntries(logins, added, CFTPLogin(), replace);
  EXPECT_FALSE(result.stored);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "A server with the address 'FTP.example' already exists. It has the following properties:\n\nname: Old\n"
            "host: ftp.example\nuser: old\n\nDo you want to replace it?\n\n(Note: In order to use multiple user names "
            "with the same host you have to specify an alias for the additional accounts. That way Ostrell always "
            "knows which user name it should use.)");
  EXPECT_EQ(Stored(logins, {"ftp.example"}), "ftp.example=Old,ftp.example,,old,1 ");
  // "yes" replaces it.
  answer = true;
  result = StoreFTPServerEntries(logins, added, CFTPLogin(), replace);
  EXPECT_TRUE(result.stored && result.refresh);
  EXPECT_EQ(Stored(logins, {"ftp.example"}), "ftp.example=New,FTP.example,,, ");

  // Edited to have an alias: the entry moves from the host to the alias
  // without a question, and the list is shown again.
  asked.clear();
  CFTPLogin opened;
  ASSERT_TRUE(logins.Get("ftp.example", opened));
  CFTPLogin edited = opened;
  edited.alias = "work";
  edited.user = "me";
  result = StoreFTPServerEntries(logins, edited, opened, replace);
  EXPECT_TRUE(result.stored && result.refresh);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Stored(logins, {"ftp.example", "work"}), "ftp.example=- work=New,FTP.example,work,me, ");

  // Only the password changed: same key, no question, no new listing.
  opened = edited;
  edited.password = "secret";
  result = StoreFTPServerEntries(logins, edited, opened, replace);
  EXPECT_TRUE(result.stored);
  EXPECT_FALSE(result.refresh);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Stored(logins, {"work"}), "work=New,FTP.example,work,me,secret ");

  // A new name alone shows the list again; an anonymous stored server is
  // described as such, with its alias.
  opened = edited;
  edited.name = "Renamed";
  EXPECT_TRUE(StoreFTPServerEntries(logins, edited, opened, replace).refresh);
  const std::string anonymous = DescribeExistingFTPServer("work", ServerLogin("N", "h", "work", ""));
  EXPECT_NE(anonymous.find("\n\nname: N\nhost: h\nanonymous login\nalias: work\n\nDo you"), std::string::npos)
      << anonymous;
}

TEST(FTPServerDialogLayout, RowsCheckBoxAndButtonsFollowTheFonts) {
  FTPServerDialogMetrics metrics;
  metrics.frame = RECT{4, 20, 6, 8};
  metrics.labelWidth = 60;
  metrics.labelHeight = 14;
  metrics.buttonFonts = true;
  metrics.buttonFontHeight = 12;
  metrics.checkTextWidth = 90;
  metrics.buttonTextWidth = 40;
  metrics.editTextHeight = 16;
  FTPServerDialogLayout layout = LayOutFTPServerDialog(metrics);
  // row 18 (the field), buttons 20 high and 50 wide, content 265 wide.
  EXPECT_EQ(layout.width, 4 + 6 + 265);
  EXPECT_EQ(layout.height, 20 + 8 + 5 * 18 + 2 * 20 + 30);
  EXPECT_EQ(layout.labels[0].left, 4);
  EXPECT_EQ(layout.labels[0].top, 22);
  EXPECT_EQ(layout.edits[0].left, 69);
  EXPECT_EQ(layout.edits[0].right, 69 + 200);
  EXPECT_EQ(layout.edits[1].top, 20 + 23);
  EXPECT_EQ(layout.edits[2].top, 20 + 36 + 20 + 15) << "the check box's room lies between host and user";
  EXPECT_EQ(layout.edits[4].bottom, 20 + 72 + 20 + 25 + 18);
  EXPECT_EQ(layout.check.left, 4 + (265 - 100) / 2);
  EXPECT_EQ(layout.check.top, 20 + 36 + 10);
  EXPECT_EQ(layout.ok.left, 4 + 53) << "a third of what the buttons leave";
  EXPECT_EQ(layout.cancel.left, 4 + 53 + 50 + 58);
  EXPECT_EQ(layout.ok.bottom, layout.height - 8) << "the buttons end at the content's bottom";

  // Without the button fonts nor a measurable field: no check box or
  // buttons, fields 22 high.
  metrics.buttonFonts = false;
  metrics.editTextHeight = -1;
  layout = LayOutFTPServerDialog(metrics);
  EXPECT_FALSE(layout.hasButtons);
  EXPECT_EQ(layout.edits[0].bottom - layout.edits[0].top, 22);
  EXPECT_EQ(layout.height, 20 + 8 + 5 * 22 + 30);
}
