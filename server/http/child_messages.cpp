/*
 * Chooses English or Vietnamese from a request's Accept-Language header and builds each sentence
 * in the chosen language. A caller gets a MessageLanguage from messageLanguage, or maps one from a
 * choice of its own as the class page's sign-in does, and hands it to the function for the
 * message. The functions share no state and return a new string. In each switch the Vietnamese
 * case returns, while English breaks out to the return below it, so English is also the answer for
 * a value outside the enum.
 */
#include "http/child_messages.h"

#include <set>

#include "http/http_message.h"

#include "http/accept_language.h"

namespace bf::server {

// The codes in kWritten are the ones on offer and "en" is the fallback, so a result other than
// "vi" means English. A third language needs its code in the set, a value in the enum and a test
// here.
MessageLanguage messageLanguage(const Request& request)
{
    static const std::set<std::string, std::less<>> kWritten{"en", "vi"};
    return chosenLanguage(request.header("Accept-Language"), kWritten, "en") == "vi"
        ? MessageLanguage::Vietnamese
        : MessageLanguage::English;
}

namespace messages {

std::string loginRefused(MessageLanguage language)
{
    switch (language) {
    case MessageLanguage::Vietnamese: return "Tên đăng nhập hoặc mật khẩu chưa đúng";
    case MessageLanguage::English: break;
    }
    return "The user name or password is not correct";
}

std::string userNameTaken(MessageLanguage language)
{
    switch (language) {
    case MessageLanguage::Vietnamese:
        return "Tên đăng nhập này đã có người dùng, bạn hãy chọn tên khác nhé";
    case MessageLanguage::English: break;
    }
    return "This user name is already taken, please choose another one";
}

// The number goes into the sentence as it is, without rounding or turning it into minutes: 90
// gives "Please wait 90 seconds".
std::string tooManyWrongPasswords(MessageLanguage language, std::int64_t waitSeconds)
{
    const std::string seconds = std::to_string(waitSeconds);
    switch (language) {
    case MessageLanguage::Vietnamese:
        return "Tài khoản này đã bị nhập sai mật khẩu quá nhiều lần. Bạn hãy đợi " + seconds
            + " giây rồi thử lại nhé";
    case MessageLanguage::English: break;
    }
    return "Too many wrong passwords for this account. Please wait " + seconds + " seconds and try again";
}

// Nothing is compared here; the caller has already found the balance too small. A price of 50 and
// a balance of 20 give "An accessory costs 50 coins and you have 20."
std::string notEnoughCoins(MessageLanguage language, std::int64_t price, std::int64_t balance)
{
    switch (language) {
    case MessageLanguage::Vietnamese:
        return "Không đủ xu rồi! Mỗi phụ kiện giá " + std::to_string(price) + " xu, bạn đang có "
            + std::to_string(balance) + " xu.";
    case MessageLanguage::English: break;
    }
    return "Not enough coins! An accessory costs " + std::to_string(price) + " coins and you have "
        + std::to_string(balance) + ".";
}

std::string tooManyRightAnswers(MessageLanguage language)
{
    switch (language) {
    case MessageLanguage::Vietnamese:
        return "Bạn trả lời nhanh quá! Hãy chờ một chút rồi thử lại nhé";
    case MessageLanguage::English: break;
    }
    return "Too many right answers in a short time. Please wait a moment and try again";
}

std::string wrongClassCode(MessageLanguage language)
{
    switch (language) {
    case MessageLanguage::Vietnamese:
        // The two literals join into one sentence, so the space at the end of the first must stay.
        return "Không tìm thấy lớp nào có mã này, hoặc lớp đã ngừng nhận thành viên. Bạn hãy kiểm "
               "tra lại mã với thầy cô nhé";
    case MessageLanguage::English: break;
    }
    return "No class has this code, or the class is not taking new members. Please check the code "
           "with your teacher";
}

std::string tooManyWrongClassCodes(MessageLanguage language, std::int64_t waitSeconds)
{
    const std::string seconds = std::to_string(waitSeconds);
    switch (language) {
    case MessageLanguage::Vietnamese:
        return "Bạn đã nhập sai mã lớp quá nhiều lần. Bạn hãy đợi " + seconds
            + " giây rồi thử lại nhé";
    case MessageLanguage::English: break;
    }
    return "Too many wrong class codes. Please wait " + seconds + " seconds and try again";
}

} // namespace messages

} // namespace bf::server
