// SPDX-License-Identifier: MIT
#include "http/page_texts.h"

#include <array>

namespace bf::server {

namespace {

// Keeps the class page's wording in one constant table and serves it by key in English or
// Vietnamese. Each row holds a key and both texts side by side, so a wording cannot be added for
// one language without its place for the other being in view. pageLanguage turns a short code into
// the language that pageText and pageTexts take, and languageCode turns it back. The table never
// changes after compilation, so lookups need no lock. Every row must fill all three members: one
// left out would be null, and no std::string can be built from that.
struct Words {
    const char* key;
    const char* english;
    const char* vietnamese;
};

// The Vietnamese speaks to a teacher the way a school does: "thầy cô" for the reader, "các em"
// for the children.
constexpr std::array kWords{
    Words{"pageName", "Class page", "Trang lớp học"},
    Words{"signInTitle", "Sign in for teachers", "Đăng nhập dành cho thầy cô"},
    Words{"signInIntro", "Sign in with your BRACKENFOLD account to see your classes.",
          "Thầy cô hãy đăng nhập bằng tài khoản BRACKENFOLD để xem các lớp của mình."},
    Words{"userName", "User name", "Tên đăng nhập"},
    Words{"password", "Password", "Mật khẩu"},
    Words{"signIn", "Sign in", "Đăng nhập"},
    Words{"signOut", "Sign out", "Đăng xuất"},
    Words{"notTeacher",
          "This account cannot open class pages. Ask the administrator of the school's server for "
          "the teacher right.",
          "Tài khoản này chưa mở được trang lớp học. Thầy cô hãy nhờ người quản trị máy chủ của "
          "trường cấp quyền giáo viên."},
    Words{"formExpired", "This form has expired. Please try again.",
          "Biểu mẫu này đã hết hạn. Thầy cô vui lòng thử lại."},
    Words{"myClasses", "My classes", "Các lớp của tôi"},
    Words{"noClasses", "You have no class yet. Make one below, then give its code to the children.",
          "Thầy cô chưa có lớp nào. Hãy tạo lớp ở bên dưới, rồi đưa mã lớp cho các em."},
    Words{"newClass", "New class", "Tạo lớp mới"},
    Words{"className", "Class name", "Tên lớp"},
    Words{"create", "Make the class", "Tạo lớp"},
    Words{"childrenCount", "children", "học sinh"},
    Words{"joinCode", "Join code", "Mã vào lớp"},
    Words{"joinHelp", "In the game, the children sign in and type this code to join the class.",
          "Trong trò chơi, các em đăng nhập rồi nhập mã này để vào lớp."},
    Words{"isOpen", "Open for joining", "Đang nhận học sinh"},
    Words{"isClosed", "Closed for joining", "Đã ngừng nhận học sinh"},
    Words{"closeJoining", "Stop joining", "Ngừng nhận học sinh"},
    Words{"openJoining", "Open joining", "Mở nhận học sinh"},
    Words{"newCode", "Make a new code", "Tạo mã mới"},
    Words{"newCodeNote", "The old code stops working.", "Mã cũ sẽ không dùng được nữa."},
    Words{"rename", "Rename", "Đổi tên"},
    Words{"settings", "Class settings", "Cài đặt lớp"},
    Words{"deleteClass", "Delete the class", "Xóa lớp"},
    Words{"deleteNote", "Deletes the class with every answer recorded for it. This cannot be undone.",
          "Lớp và mọi câu trả lời đã ghi lại sẽ bị xóa vĩnh viễn, không thể khôi phục."},
    Words{"confirmDelete", "Yes, delete it", "Tôi chắc chắn muốn xóa"},
    Words{"children", "Children", "Học sinh"},
    Words{"noChildren", "No child has joined yet. Give the children the join code above.",
          "Chưa có em nào vào lớp. Thầy cô hãy đưa cho các em mã vào lớp ở trên."},
    Words{"fullName", "Name", "Họ và tên"},
    Words{"animal", "Animal", "Con vật"},
    Words{"stageAge", "Stage, age", "Giai đoạn, tuổi"},
    Words{"coins", "Coins", "Xu"},
    Words{"today", "Today", "Hôm nay"},
    Words{"thisWeek", "This week", "Tuần này"},
    Words{"inAll", "In all", "Tất cả"},
    Words{"rightWrong", "right / wrong", "đúng / sai"},
    Words{"right", "Right", "Đúng"},
    Words{"wrong", "Wrong", "Sai"},
    Words{"lastPlayed", "Last played", "Lần chơi gần nhất"},
    Words{"notYet", "Not yet", "Chưa chơi"},
    Words{"noPet", "No pet yet", "Chưa có thú cưng"},
    Words{"remove", "Remove", "Xóa khỏi lớp"},
    Words{"removeNote", "Takes the child out of the class and deletes their answers.",
          "Em sẽ rời lớp và các câu trả lời của em sẽ bị xóa."},
    Words{"confirmRemove", "Yes, remove", "Tôi chắc chắn"},
    Words{"questions", "Questions", "Câu hỏi"},
    Words{"questionsNote", "The questions the class gets wrong most come first.",
          "Những câu cả lớp trả lời sai nhiều nhất được xếp lên đầu."},
    Words{"question", "Question", "Câu hỏi"},
    Words{"rightAnswer", "Right answer", "Đáp án đúng"},
    Words{"unknownQuestion", "(no longer in the game)", "(không còn trong trò chơi)"},
    Words{"noAnswers", "No answers yet.", "Chưa có câu trả lời nào."},
    Words{"csv", "Download (CSV)", "Tải về (CSV)"},
    Words{"print", "Print view", "Bản để in"},
    Words{"printNow", "Use your browser's Print command to print this page.",
          "Thầy cô dùng lệnh In của trình duyệt để in trang này."},
    Words{"allClasses", "All classes", "Tất cả các lớp"},
    Words{"backToClass", "Back to the class", "Quay lại lớp"},
    Words{"overTime", "Answers over time", "Kết quả theo thời gian"},
    Words{"day", "Day", "Ngày"},
    Words{"share", "Right answers", "Tỉ lệ đúng"},
    Words{"latestAnswers", "Latest answers", "Các câu trả lời gần đây"},
    Words{"time", "Time", "Thời gian"},
    Words{"result", "Result", "Kết quả"},
    Words{"sortBy", "Sort by", "Sắp xếp theo"},
    Words{"stageNewborn", "Newborn", "Sơ sinh"},
    Words{"stageTeenager", "Teenager", "Thiếu niên"},
    Words{"stageAdult", "Adult", "Trưởng thành"},
    Words{"age", "age", "tuổi"},
    Words{"otherLanguage", "Tiếng Việt", "English"},
    Words{"privacy",
          "This page shows only what the game already has: the name each child typed, their pet "
          "and their answers. Only you see your classes. Answers are deleted after",
          "Trang này chỉ hiển thị những gì trò chơi đã có: họ tên các em tự nhập, thú cưng và các "
          "câu trả lời của các em. Chỉ thầy cô thấy được lớp của mình. Câu trả lời được tự động xóa sau"},
    Words{"days", "days", "ngày"},
    Words{"notFound", "There is no such page, or it is not yours.",
          "Không có trang này, hoặc trang không thuộc về thầy cô."},
    Words{"badRequest", "The page could not do this", "Không thực hiện được yêu cầu này"},
    Words{"storeDown", "The server could not read or save this just now. Please try again.",
          "Máy chủ tạm thời chưa đọc hoặc lưu được. Thầy cô vui lòng thử lại."},
};

} // namespace

// Gives the short code that pageLanguage reads back, so a language survives being stored as text
// and read again. Any value other than Vietnamese comes out as "en"; a further language would need
// its own case here and in pageLanguage. The view points to a string literal, so it stays valid
// however long the caller keeps it.
std::string_view languageCode(PageLanguage language)
{
    return language == PageLanguage::Vietnamese ? "vi" : "en";
}

// Never fails: just the exact text "vi" selects Vietnamese, and everything else falls back to
// English. That includes an empty code, "VI" and "vi-VN", so a caller with a longer language tag
// has to shorten it first.
PageLanguage pageLanguage(std::string_view code)
{
    return code == "vi" ? PageLanguage::Vietnamese : PageLanguage::English;
}

// Looks up one wording and returns it as a string of its own. The texts are plain, with no markup
// or placeholders; a sentence such as "privacy", which ends in "Answers are deleted after", is
// left for the caller to complete. The row "otherLanguage" is crossed on purpose: asked for in
// English it gives "Tiếng Việt", the language one could change to.
std::string pageText(std::string_view key, PageLanguage language)
{
    // Goes through the rows in order and compares the characters of the keys, not their addresses.
    // The first match wins, so a second row with the same key would never be reached here.
    for (const Words& words : kWords)
        if (key == words.key)
            return language == PageLanguage::Vietnamese ? words.vietnamese : words.english;
    // An unknown key comes back as it was given, so a misspelling shows up on the page instead of
    // stopping it: "signin" returns "signin", because the row is "signIn" and case counts.
    return std::string(key);
}

// Hands out the entire table in one language, for filling a page's data in one go instead of key
// by key. The pairs are copies in the table's order, such as "signIn" with "Đăng nhập" for
// Vietnamese.
std::vector<std::pair<std::string, std::string>> pageTexts(PageLanguage language)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Uses the same choice of column as pageText, and the two must stay alike or a wording would
    // differ by the way it was fetched. Nothing is filtered here, so a repeated key would appear
    // twice in the result.
    for (const Words& words : kWords)
        out.emplace_back(words.key, language == PageLanguage::Vietnamese ? words.vietnamese : words.english);
    return out;
}

} // namespace bf::server
