#include "backend/FriendLists.h"

#include "backend/Answer.h"
#include "backend/ApiRequests.h"
#include "shell/GLog.h"

namespace qp::api {

namespace {

template <class Entry>
void Load(Web* request, const std::string& successLog, const char* countLog,
          std::vector<Entry> (*read)(const Answer&), std::function<void(const Entry&)> each,
          std::function<void(bool)> done) {
  request
      ->SetOnSuccessDelegate([successLog, countLog, read, each, done](Web& web, const Response& response) {
        GLog::Log(successLog + response.GetText());
        const std::vector<Entry> entries = read(Answer::Parse(response.GetText()));
        GLog::Log(countLog + std::to_string(entries.size()));
        for (const Entry& entry : entries) {
          if (each) each(entry);
        }
        if (done) done(true);
        web.Close();
      })
      .SetOnFailureDelegate([done](Web& web, const Response& response) {
        GLog::Log("Failure................" + response.GetText());
        if (done) done(false);
        web.Close();
      })
      .Connect(false);
}

}  // namespace

void LoadBuddies(const std::string& successLog, std::function<void(const Buddy&)> each, std::function<void(bool)> done) {
  Load<Buddy>(GetBuddy(), successLog, "The Buddies List Count..................", &ReadBuddies, std::move(each),
              std::move(done));
}

void LoadFacebookFriends(std::function<void(const FacebookFriend&)> each, std::function<void(bool)> done) {
  Load<FacebookFriend>(GetFbFriends(), "Facebook Friends Response................",
                       "The facebook Friends List Count..................", &ReadFacebookFriends, std::move(each),
                       std::move(done));
}

}  // namespace qp::api
