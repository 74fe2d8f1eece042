// SPDX-License-Identifier: MIT
// /class/...: the teacher's web page. Server-rendered HTML that works without JavaScript: sign-in
// with the account's password (the same throttle as the game's login), the teacher's classes,
// each class's children and questions, a child's answers over time, CSV and a print view.
// Every form carries the session's CSRF token; a class that is not the signed-in teacher's is
// answered like one that does not exist.
#include "http/accept_language.h"
#include "http/address_limits.h"
#include "http/child_messages.h"
#include "http/csv.h"
#include "http/envelope.h"
#include "http/page_session.h"
#include "http/page_templates.h"
#include "http/page_texts.h"
#include "http/router.h"
#include "http/routes.h"
#include "http/services.h"
#include "http/static_files.h"
#include "http/url_encoding.h"
#include "log.h"
#include "rules/account_rules.h"
#include "rules/class_rules.h"
#include "security/secrets.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

namespace bf::server {

namespace {

// What a form posted, already checked for valid UTF-8.
using Form = std::multimap<std::string, std::string>;

// Ends a handler with an error page. It carries the key of a page text instead of the text, so the
// code that throws needs no language; pageRoute catches it and looks the key up in the page's
// language.
class PageError : public std::runtime_error {
public:
    PageError(int status, const std::string& textKey) : std::runtime_error(textKey), status(status) {}
    int status;
};

// The state of one request, made by pageRoute and passed by reference through the handler. Its
// references point at the caller's objects, so it must not be kept after the handler returns. An
// empty session means that nobody is signed in.
struct Page {
    Services& services;
    const PageTemplates& templates;
    const Request& request;
    Response& response;
    PageLanguage language = PageLanguage::English;
    std::optional<PageSession> session;

    std::string text(std::string_view key) const { return pageText(key, language); }
};

// The policy lets a page load from its own origin and refuses inline scripts and styles, so
// templates must take their styling from the stylesheet route. frame-ancestors and X-Frame-Options
// both forbid framing, the second for browsers that do not know the first.
void setPageHeaders(Response& response)
{
    response.setHeader("Content-Security-Policy",
                       "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "same-origin");
    response.setHeader("X-Frame-Options", "DENY");
}

// The language asked for by a switch link (and kept in a cookie), or the one kept, or the
// browser's.
PageLanguage chooseLanguage(const Request& request, Response& response)
{
    const std::string asked = request.query("lang");
    // Just these two codes are accepted and stored in the cookie. Any other value, or none, falls
    // through to the cookie and then to the header.
    if (asked == "en" || asked == "vi") {
        setCookie(response, kLanguageCookie, asked, 365LL * 24 * 60 * 60);
        return pageLanguage(asked);
    }
    // The cookie comes back from the browser and may hold anything, so its value is tested again
    // before it counts.
    if (const auto kept = requestCookie(request, kLanguageCookie); kept && (*kept == "en" || *kept == "vi"))
        return pageLanguage(*kept);
    static const std::set<std::string, std::less<>> kSpoken{"en", "vi"};
    return pageLanguage(chosenLanguage(request.header("Accept-Language"), kSpoken, "en"));
}

// The cookie holds the token itself, while the store is asked by the token's digest, the same form
// signIn stored it in. A missing or empty cookie ends here without a call to the store.
std::optional<PageSession> currentSession(Services& services, const Request& request)
{
    const auto token = requestCookie(request, kSessionCookie);
    if (!token || token->empty())
        return std::nullopt;
    auto session = services.pageSessions.find(tokenDigest(*token), secondsSinceEpoch());
    // A teacher whose right was taken away is signed out.
    if (!session || !session->account.teacher)
        return std::nullopt;
    return session;
}

// Formats in the time zone of the server process. The result, with its closing null, must fit in
// the 64 bytes, because strftime leaves the buffer's contents unspecified when it does not.
std::string localTime(std::int64_t seconds, const char* format)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// Gives "14:05 07/03/2025" in Vietnamese and "7 Mar 2025, 14:05" in English. date() cuts these
// strings at the first space and at the comma, so a change of shape here must be carried over
// there.
std::string dateTime(std::int64_t seconds, PageLanguage language)
{
    if (language == PageLanguage::Vietnamese)
        return localTime(seconds, "%H:%M %d/%m/%Y");
    // The month names stand here because strftime's own would follow the process's locale. The
    // table is indexed by tm_mon, which runs from 0 to 11.
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    return std::to_string(parts.tm_mday) + " " + kMonths[parts.tm_mon] + " " + std::to_string(parts.tm_year + 1900)
        + ", " + localTime(seconds, "%H:%M");
}

std::string date(std::int64_t day, PageLanguage language)
{
    // Noon keeps a clock change of an hour from moving the time into a neighbouring day. From
    // "12:00 07/03/2025" the part after the first space stays, from "7 Mar 2025, 12:00" the part
    // before the comma.
    const std::string full = dateTime(dayStartSeconds(day) + 12 * 3600, language);
    return language == PageLanguage::Vietnamese ? full.substr(full.find(' ') + 1) : full.substr(0, full.find(','));
}

// What every page shows around its content.
PageData layout(const Page& page, const std::string& title)
{
    PageData data;
    PageData words;
    for (const auto& [key, value] : pageTexts(page.language))
        words.set(key, value);
    // All texts of the page's language go under "t", so a template can use a word without the
    // handler setting it.
    data.set("t", words);
    data.set("lang", std::string(languageCode(page.language)));
    const PageLanguage other =
        page.language == PageLanguage::Vietnamese ? PageLanguage::English : PageLanguage::Vietnamese;
    data.set("otherLang", std::string(languageCode(other)));
    // The switch link keeps the reader on the same page with the same order, for example
    // "/class/abc?sort=coins&order=desc&lang=vi". The two values come from the request, so they
    // are percent-encoded before they go back into a link.
    std::string switchHref = page.request.path + "?";
    for (const char* kept : {"sort", "order"})
        if (page.request.hasQuery(kept))
            switchHref += std::string(kept) + "=" + percentEncoded(page.request.query(kept)) + "&";
    data.set("switchHref", switchHref + "lang=" + std::string(languageCode(other)));
    data.set("title", title);
    data.set("keepDays", std::to_string(page.services.keepAnswersDays));
    data.set("signedIn", page.session.has_value());
    // The CSRF value set here is the one teachersForm expects back from a posted form. Without a
    // session neither value is set.
    if (page.session) {
        data.set("teacherName", page.session->account.fullName);
        data.set("csrf", page.session->csrf);
    }
    return data;
}

// no-store keeps browsers and proxies from holding on to pages that show children's names and
// carry form tokens.
void sendHtml(Page& page, int status, const std::string& html)
{
    page.response.status = status;
    page.response.setContent(html, "text/html; charset=utf-8");
    page.response.setHeader("Cache-Control", "no-store");
}

// After 303 the browser fetches the location with GET, so reloading the page that follows a posted
// form does not post it again. It takes a Response because the plain "/class" route has no Page.
void seeOther(Response& response, const std::string& location)
{
    response.status = 303;
    response.setHeader("Location", location);
    response.setHeader("Cache-Control", "no-store");
}

// Needs no session, so pageRoute can use it for an error raised before anyone was found to be
// signed in.
void showMessage(Page& page, int status, const std::string& heading, const std::string& text)
{
    PageData data = layout(page, heading);
    data.set("heading", heading);
    data.set("text", text);
    sendHtml(page, status, page.templates.render("message", data));
}

// The sign-in form, with a fresh CSRF value in its cookie and its hidden field.
void showSignIn(Page& page, int status, const std::string& message = {}, const std::string& userName = {})
{
    // signIn accepts the form when the cookie and the hidden field agree. Showing the form again
    // replaces the cookie, so a form opened earlier in the same browser no longer matches and is
    // answered with a fresh one.
    const std::string csrf = newToken();
    setCookie(page.response, kSignInCookie, csrf, kSignInFormSeconds);
    PageData data = layout(page, page.text("signInTitle"));
    data.set("signInCsrf", csrf);
    data.set("userName", userName);
    if (!message.empty())
        data.set("message", message);
    sendHtml(page, status, page.templates.render("sign_in", data));
}

Form formOf(const Request& request)
{
    Form form;
    parseUrlEncoded(request.body, form);
    // The check comes after decoding because the escapes can hide bad bytes: "%FF" is plain ASCII
    // in the body but decodes to a byte that UTF-8 does not allow.
    for (const auto& [key, value] : form)
        if (!isValidUtf8(key) || !isValidUtf8(value))
            throw PageError(400, "badRequest");
    return form;
}

// A missing field and an empty one both give an empty string, so callers compare with the value
// they want, such as "yes" or "1". A field sent twice gives just one of its values.
std::string formValue(const Form& form, const std::string& key)
{
    const auto found = form.find(key);
    return found == form.end() ? std::string() : found->second;
}

// The signed-in teacher for a page that needs one; none after sending the sign-in page.
bool requireTeacher(Page& page)
{
    if (page.session)
        return true;
    // A read is sent to "/class/", which shows the sign-in form when there is no session. A posted
    // form would lose its contents in such a redirect, so it gets an error page. On false the
    // response is already filled and the caller must return at once.
    if (page.request.method == "GET" || page.request.method == "HEAD")
        seeOther(page.response, "/class/");
    else
        throw PageError(403, "formExpired");
    return false;
}

// A posted form of the signed-in teacher, its CSRF token checked.
std::optional<Form> teachersForm(Page& page)
{
    // This has to come first, because the token check below reads the session. For a POST without
    // a session requireTeacher throws, so the empty result belongs to GET and HEAD.
    if (!requireTeacher(page))
        return std::nullopt;
    Form form = formOf(page.request);
    // The expected value belongs to the session and reached the form through layout. A form left
    // open from an earlier session therefore fails here, before any change is made.
    if (!sameSecret(formValue(form, "csrf"), page.session->csrf))
        throw PageError(403, "formExpired");
    return form;
}

// Group 1 of the kClass pattern, so it is meant for routes built on that pattern. The reference
// points into the request.
const std::string& classIdOf(const Request& request)
{
    return request.matches.at(1);
}

// Call requireTeacher first, as the session is read unchecked. The store calls that follow in the
// read handlers take the class id without the teacher's, so this lookup is what ties them to the
// signed-in teacher and must come before them.
SchoolClass ownedClass(Page& page)
{
    auto found = page.services.classes.find(page.session->account.id, classIdOf(page.request));
    if (!found)
        throw PageError(404, "notFound");
    return *found;
}

PageData classData(const SchoolClass& schoolClass)
{
    PageData data;
    data.set("id", schoolClass.id);
    data.set("name", schoolClass.name);
    data.set("code", schoolClass.code);
    data.set("open", schoolClass.open);
    data.set("children", std::to_string(schoolClass.children));
    return data;
}

// ---- sign-in and sign-out ----

void signInPage(Page& page)
{
    // One address serves both states, the list of classes or the sign-in form. That is why signing
    // in, signing out and deleting a class can all redirect to "/class/".
    if (page.session) {
        // The teacher's classes.
        PageData data = layout(page, page.text("myClasses"));
        PageList list;
        for (const SchoolClass& schoolClass : page.services.classes.ofTeacher(page.session->account.id))
            list.push_back(classData(schoolClass));
        data.set("classes", list);
        sendHtml(page, 200, page.templates.render("classes", data));
        return;
    }
    showSignIn(page, 200);
}

// The checks run from cheap to costly: form token, shape of the name, the two limits, then the
// password hash. A refusal after the form is read shows the sign-in form again with the user name
// filled in, but not the password.
void signIn(Page& page)
{
    const Form form = formOf(page.request);
    const std::string userName = formValue(form, "username");
    const std::string password = formValue(form, "password");
    const auto expected = requestCookie(page.request, kSignInCookie);
    // There is no session yet to hold a token, so the proof is that the cookie and the hidden
    // field carry the same value. Another site can make a browser send the cookie but cannot read
    // it to fill in the field.
    if (!expected || !sameSecret(formValue(form, "csrf"), *expected)) {
        showSignIn(page, 403, page.text("formExpired"), userName);
        return;
    }
    // The messages have their own language type. The page's choice is carried over, so a language
    // picked with the switch link also holds for these refusals, whatever Accept-Language says.
    const MessageLanguage words =
        page.language == PageLanguage::Vietnamese ? MessageLanguage::Vietnamese : MessageLanguage::English;
    // A malformed name gets the same words and status as a wrong password, and costs neither a
    // throttle entry nor a hash.
    if (userNameProblem(userName)) {
        showSignIn(page, 401, messages::loginRefused(words), userName);
        return;
    }
    // The game's own throttle and hashing limits: a guess here counts as one there.
    const std::string throttled = userName + " " + addressKey(page.request.remoteAddress);
    // The key joins name and address, so the same name tried from another address is counted
    // apart. A count above zero is the wait in seconds that the message shows.
    const auto wait = page.services.loginThrottle.admit(throttled);
    if (wait.count() > 0) {
        showSignIn(page, 429, messages::tooManyWrongPasswords(words, wait.count()), userName);
        return;
    }
    // This second limit looks at the address alone, whatever names are tried from it. It answers
    // just yes or no, so the message names a fixed wait of 60 seconds.
    if (!page.services.signIns.admit(page.request.remoteAddress)) {
        showSignIn(page, 429, messages::tooManyWrongPasswords(words, 60), userName);
        return;
    }
    const auto account = page.services.accounts.byUserName(userName);
    bool accepted = false;
    // An unknown name also goes through a password check, so that the time an answer takes does
    // not tell which names exist.
    if (account)
        accepted = page.services.passwords.verify(account->passwordHash, password);
    else
        page.services.passwords.verifyNobody(password);
    if (!accepted) {
        showSignIn(page, 401, messages::loginRefused(words), userName);
        return;
    }
    // Recorded before the teacher test: the password was right, so a child or parent who ends up
    // here is not counted as guessing.
    page.services.loginThrottle.recordSuccess(throttled);
    // Tested only after the password, so this message does not tell a stranger that an account
    // exists or lacks the right. No session has been made at this point.
    if (!account->teacher) {
        showSignIn(page, 403, page.text("notTeacher"), userName);
        return;
    }
    // The token goes to the browser and its digest to the store, so the stored value alone cannot
    // be used as a cookie. The second newToken() is the session's CSRF value. Session and cookie
    // get the same lifetime.
    const std::string token = newToken();
    const std::int64_t now = secondsSinceEpoch();
    page.services.pageSessions.create(account->id, tokenDigest(token), newToken(),
                                      now + kPageSessionSeconds, now);
    setCookie(page.response, kSessionCookie, token, kPageSessionSeconds);
    // An empty value with lifetime 0 makes the browser drop the cookie; the sign-in form's token
    // has done its work.
    setCookie(page.response, kSignInCookie, "", 0);
    seeOther(page.response, "/class/");
}

void signOut(Page& page)
{
    if (!teachersForm(page))
        return;
    // Removing the stored session is what ends it, as a copy of the cookie would then find
    // nothing. Clearing the browser's cookie alone would leave the session usable.
    if (const auto token = requestCookie(page.request, kSessionCookie))
        page.services.pageSessions.remove(tokenDigest(*token));
    setCookie(page.response, kSessionCookie, "", 0);
    seeOther(page.response, "/class/");
}

// ---- the teacher's changes ----

std::string checkedName(const Form& form)
{
    std::string name = formValue(form, "name");
    // Trims spaces and tabs at both ends: for "  3A " first is 2 and the last kept position is 3,
    // so substr(2, 2) gives "3A". A name of blanks only has no first position and becomes empty,
    // because substr would throw on npos.
    const auto first = name.find_first_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    // Which rule the name broke is not passed on; the page shows the one text under "className".
    if (auto problem = classNameProblem(name))
        throw PageError(400, "className");
    return name;
}

void newClass(Page& page)
{
    const auto form = teachersForm(page);
    if (!form)
        return;
    // checkedName throws before create is entered, so a bad name leaves no class behind.
    const SchoolClass made =
        page.services.classes.create(page.session->account.id, checkedName(*form), secondsSinceEpoch());
    seeOther(page.response, "/class/" + made.id);
}

enum class ClassChange { Rename, Joining, Code, Delete, RemoveChild };

// Carries out one change to a class. There is no ownedClass call here: each store call gets the
// teacher's id together with the class id and returns whether it changed something, and false
// becomes a 404.
void changeClass(Page& page, ClassChange change)
{
    const auto form = teachersForm(page);
    if (!form)
        return;
    const std::string& teacher = page.session->account.id;
    const std::string& id = classIdOf(page.request);
    bool done = false;
    switch (change) {
    case ClassChange::Rename: done = page.services.classes.rename(teacher, id, checkedName(*form)); break;
    // Exactly "1" opens the class for joining; any other value, or no field at all, closes it.
    case ClassChange::Joining:
        done = page.services.classes.setOpen(teacher, id, formValue(*form, "open") == "1");
        break;
    case ClassChange::Code: done = page.services.classes.renewCode(teacher, id); break;
    case ClassChange::Delete:
        // The confirmation is tested on the server because the page has no script to ask for it.
        // Throwing here comes before the store is touched.
        if (formValue(*form, "confirm") != "yes")
            throw PageError(400, "deleteNote");
        done = page.services.classes.remove(teacher, id);
        // The class's own page would now answer 404, so this goes to the list and skips the
        // redirect at the end.
        if (done) {
            seeOther(page.response, "/class/");
            return;
        }
        break;
    case ClassChange::RemoveChild:
        if (formValue(*form, "confirm") != "yes")
            throw PageError(400, "removeNote");
        // The child's id comes from the form, unlike on the child's page, where it is part of the
        // path.
        done = page.services.classes.removeChild(teacher, id, formValue(*form, "child"));
        break;
    }
    if (!done)
        throw PageError(404, "notFound");
    seeOther(page.response, "/class/" + id);
}

// ---- what the teacher reads ----

struct Day {
    std::int64_t today;
    std::int64_t weekStart;
};

// Both values come from one reading of the clock. Two readings around midnight could pair a day
// with the start of another week.
Day currentDay()
{
    const std::int64_t today = localDay(secondsSinceEpoch());
    return {today, weekStart(today)};
}

// The known stages become keys such as "stageAdult". A stage outside the list is shown as stored,
// which avoids asking for a text that may not exist.
std::string stageName(const std::string& stage, PageLanguage language)
{
    if (stage == "Newborn" || stage == "Teenager" || stage == "Adult")
        return pageText("stage" + stage, language);
    return stage;
}

// A kind without a name in this language is shown by its key, so a pet is not dropped from the
// page.
std::string kindName(const Catalogue::Texts& texts, const std::string& kind)
{
    const auto found = texts.kindNames.find(kind);
    return found == texts.kindNames.end() ? kind : found->second;
}

PageData countsData(const AnswerCounts& counts)
{
    PageData data;
    data.set("right", std::to_string(counts.right));
    data.set("wrong", std::to_string(counts.wrong));
    return data;
}

// Used for the rows of the class table and for the child's own page, so a value added here reaches
// both templates. Counts are turned into text first.
PageData childData(const Page& page, const ChildRow& child, const Catalogue::Texts& texts)
{
    PageData data;
    data.set("id", child.id);
    data.set("name", child.fullName);
    data.set("coins", std::to_string(child.coins));
    PageList pets;
    for (const PetSummary& pet : child.pets) {
        PageData item;
        item.set("animal", kindName(texts, pet.kind));
        item.set("stage", stageName(pet.stage, page.language));
        item.set("age", std::to_string(pet.age));
        pets.push_back(item);
    }
    data.set("pets", pets);
    data.set("today", countsData(child.today));
    data.set("week", countsData(child.week));
    data.set("all", countsData(child.all));
    // An empty lastPlayed means there is no time to show, so a phrase takes its place.
    data.set("last", child.lastPlayed ? dateTime(*child.lastPlayed, page.language) : page.text("notYet"));
    return data;
}

// The children's table's columns that sort it, by the key in ?sort=.
struct Column {
    const char* key;
    // A page text key, not the heading itself.
    const char* label;
    // Marks the cell class "num" and makes the first click sort from the largest down.
    bool number;
};
// The keys must match the ones sortChildren compares with. A key added here without a branch there
// would sort by name, which is how "name" itself works.
constexpr Column kColumns[] = {{"name", "fullName", false}, {"animal", "animal", false},
                               {"coins", "coins", true},    {"today", "today", true},
                               {"week", "thisWeek", true},  {"all", "inAll", true},
                               {"last", "lastPlayed", false}};

void sortChildren(std::vector<ChildRow>& children, const std::string& key, bool descending,
                  const Catalogue::Texts& texts)
{
    const auto lower = [](std::string text) {
        // The bytes pass through unsigned char because tolower is undefined for negative values,
        // which the bytes of accented letters are where char is signed.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    // Only the first pet counts. A child without pets gives an empty string and comes first in
    // ascending order.
    const auto animal = [&](const ChildRow& child) {
        return child.pets.empty() ? std::string() : lower(kindName(texts, child.pets.front().kind));
    };
    // More right answers rank higher, and on a tie fewer wrong ones do, hence the minus sign: 8
    // right and 2 wrong give (8, -2), above (8, -5) for 8 right and 5 wrong.
    const auto counts = [](const AnswerCounts& c) { return std::pair(c.right, -c.wrong); };
    // The lambdas have different types, so the last arm is written out as std::function for the
    // others to convert to. Some capture locals by reference, so the function must not leave this
    // scope. A child who has not played counts as time 0, the oldest.
    const std::function<bool(const ChildRow&, const ChildRow&)> less =
        key == "animal" ? std::function<bool(const ChildRow&, const ChildRow&)>(
                              [&](const ChildRow& a, const ChildRow& b) { return animal(a) < animal(b); })
        : key == "coins" ? [](const ChildRow& a, const ChildRow& b) { return a.coins < b.coins; }
        : key == "today" ? [counts](const ChildRow& a, const ChildRow& b) { return counts(a.today) < counts(b.today); }
        : key == "week"  ? [counts](const ChildRow& a, const ChildRow& b) { return counts(a.week) < counts(b.week); }
        : key == "all"   ? [counts](const ChildRow& a, const ChildRow& b) { return counts(a.all) < counts(b.all); }
        : key == "last"  ? [](const ChildRow& a, const ChildRow& b) { return a.lastPlayed.value_or(0) < b.lastPlayed.value_or(0); }
                         : std::function<bool(const ChildRow&, const ChildRow&)>(
                               [&](const ChildRow& a, const ChildRow& b) { return lower(a.fullName) < lower(b.fullName); });
    // Descending swaps the arguments instead of negating the result: negating would call equal
    // children less than each other, which the sort does not allow. Equal children keep the
    // store's order in both directions.
    std::stable_sort(children.begin(), children.end(), [&](const ChildRow& a, const ChildRow& b) {
        return descending ? less(b, a) : less(a, b);
    });
}

// The screen and print views share this handler and one template; the flag tells the template
// which is wanted.
void classPage(Page& page, bool print)
{
    if (!requireTeacher(page))
        return;
    const SchoolClass schoolClass = ownedClass(page);
    const auto texts = page.services.catalogue.texts(languageCode(page.language));
    const Day day = currentDay();
    std::vector<ChildRow> children = page.services.classes.children(schoolClass.id, day.today, day.weekStart);
    std::string sort = page.request.query("sort");
    // A missing or unknown key becomes "name", so exactly one column is marked active below. An
    // order other than "desc" means ascending.
    if (std::none_of(std::begin(kColumns), std::end(kColumns), [&](const Column& c) { return sort == c.key; }))
        sort = "name";
    const bool descending = page.request.query("order") == "desc";
    sortChildren(children, sort, descending, *texts);

    PageData data = layout(page, schoolClass.name);
    data.set("class", classData(schoolClass));
    data.set("classId", schoolClass.id);
    data.set("print", print);
    PageList columns;
    for (const Column& column : kColumns) {
        PageData item;
        const bool active = sort == column.key;
        item.set("label", page.text(column.label));
        item.set("cls", column.number ? "num" : "");
        item.set("active", active);
        item.set("direction", descending ? "descending" : "ascending");
        item.set("arrow", descending ? "↓" : "↑");
        // Numbers sort the most first; a second click turns any column round.
        const bool nextDescending = active ? !descending : column.number;
        // With ?sort=coins&order=desc, the link on coins asks for asc, the one on today for desc
        // and the one on name for asc. A link that starts with "?" keeps the current path, so it
        // works in the print view too.
        item.set("href", "?sort=" + std::string(column.key) + "&order=" + (nextDescending ? "desc" : "asc"));
        columns.push_back(item);
    }
    data.set("columns", columns);
    PageList rows;
    for (const ChildRow& child : children)
        rows.push_back(childData(page, child, *texts));
    data.set("children", rows);
    data.set("hasChildren", !children.empty());
    PageList questions;
    for (const QuestionRow& row : page.services.classes.questions(schoolClass.id)) {
        PageData item;
        item.set("key", row.question);
        // Answers can outlive their question in the catalogue. Such a row keeps its counts and
        // shows the question's id with a note, leaving answer and animal empty.
        const auto found = texts->questions.find(row.question);
        item.set("text", found == texts->questions.end() ? row.question + " " + page.text("unknownQuestion")
                                                         : found->second.question);
        item.set("answer", found == texts->questions.end() ? std::string() : found->second.answer);
        item.set("animal", found == texts->questions.end() ? std::string() : found->second.kind);
        item.set("right", std::to_string(row.counts.right));
        item.set("wrong", std::to_string(row.counts.wrong));
        questions.push_back(item);
    }
    data.set("hasQuestions", !questions.empty());
    data.set("questions", questions);
    sendHtml(page, 200, page.templates.render("class", data));
}

void childPage(Page& page)
{
    if (!requireTeacher(page))
        return;
    const SchoolClass schoolClass = ownedClass(page);
    const std::string& childId = page.request.matches.at(2);
    const Day day = currentDay();
    // The lookup takes the class id as well, so a child's id that is not found in this class ends
    // as a 404.
    const auto child = page.services.classes.child(schoolClass.id, childId, day.today, day.weekStart);
    if (!child)
        throw PageError(404, "notFound");
    const auto texts = page.services.catalogue.texts(languageCode(page.language));
    PageData data = layout(page, child->fullName);
    data.set("class", classData(schoolClass));
    data.set("child", childData(page, *child, *texts));
    PageList days;
    for (const ChildDay& entry : page.services.classes.childDays(schoolClass.id, childId)) {
        PageData item;
        const std::int64_t total = entry.counts.right + entry.counts.wrong;
        item.set("date", date(entry.day, page.language));
        item.set("right", std::to_string(entry.counts.right));
        item.set("wrong", std::to_string(entry.counts.wrong));
        // Whole-number division drops the fraction: 7 right and 2 wrong give 700 / 9 = 77. A day
        // without answers shows 0 instead of dividing by zero.
        item.set("percent", std::to_string(total == 0 ? 0 : entry.counts.right * 100 / total));
        days.push_back(item);
    }
    data.set("hasDays", !days.empty());
    data.set("days", days);
    PageList answers;
    for (const ChildAnswer& answer : page.services.classes.childAnswers(schoolClass.id, childId, 100)) {
        PageData item;
        const auto found = texts->questions.find(answer.question);
        item.set("time", dateTime(answer.at, page.language));
        // A question that the catalogue no longer has is shown by its id, with an empty answer.
        item.set("text", found == texts->questions.end() ? answer.question : found->second.question);
        item.set("answer", found == texts->questions.end() ? std::string() : found->second.answer);
        item.set("right", answer.right);
        answers.push_back(item);
    }
    data.set("hasAnswers", !answers.empty());
    data.set("answers", answers);
    sendHtml(page, 200, page.templates.render("child", data));
}

void sendCsv(Page& page, const std::string& name, const std::vector<std::vector<std::string>>& rows)
{
    page.response.setContent(csvDocument(rows), "text/csv; charset=utf-8");
    // The plain file name is for clients that do not read filename*. The second form carries the
    // real name in UTF-8, percent-encoded, so accented letters, quotes and spaces in a class name
    // cannot break the header.
    page.response.setHeader("Content-Disposition",
                            "attachment; filename=\"class.csv\"; filename*=UTF-8''" + percentEncoded(name + ".csv"));
    page.response.setHeader("Cache-Control", "no-store");
}

void childrenCsv(Page& page)
{
    if (!requireTeacher(page))
        return;
    const SchoolClass schoolClass = ownedClass(page);
    const auto texts = page.services.catalogue.texts(languageCode(page.language));
    const Day day = currentDay();
    std::vector<ChildRow> children = page.services.classes.children(schoolClass.id, day.today, day.weekStart);
    // The file comes in ascending order of name, whatever order the page was showing; the sort
    // parameters are not read here.
    sortChildren(children, "name", false, *texts);
    const auto t = [&](const char* key) { return page.text(key); };
    // The ten headings must stay in the same order as the values pushed for each child below.
    std::vector<std::vector<std::string>> rows{
        {t("fullName"), t("animal"), t("coins"), t("today") + " " + t("right"), t("today") + " " + t("wrong"),
         t("thisWeek") + " " + t("right"), t("thisWeek") + " " + t("wrong"), t("inAll") + " " + t("right"),
         t("inAll") + " " + t("wrong"), t("lastPlayed")}};
    for (const ChildRow& child : children) {
        std::string pets;
        // All of a child's pets share one cell, in the form "Cat (Adult, age 5); Dog (Newborn, age
        // 1)". The separator is added only once something stands before it.
        for (const PetSummary& pet : child.pets)
            pets += (pets.empty() ? "" : "; ") + kindName(*texts, pet.kind) + " (" + stageName(pet.stage, page.language)
                + ", " + t("age") + " " + std::to_string(pet.age) + ")";
        // The time is written year first in both languages, so that sorting it as text also sorts
        // it by time. A child who has not played gets an empty cell, not the phrase the page
        // shows.
        rows.push_back({child.fullName, pets, std::to_string(child.coins), std::to_string(child.today.right),
                        std::to_string(child.today.wrong), std::to_string(child.week.right),
                        std::to_string(child.week.wrong), std::to_string(child.all.right),
                        std::to_string(child.all.wrong),
                        child.lastPlayed ? localTime(*child.lastPlayed, "%Y-%m-%d %H:%M") : std::string()});
    }
    sendCsv(page, schoolClass.name + " - " + t("children"), rows);
}

void questionsCsv(Page& page)
{
    if (!requireTeacher(page))
        return;
    const SchoolClass schoolClass = ownedClass(page);
    const auto texts = page.services.catalogue.texts(languageCode(page.language));
    const auto t = [&](const char* key) { return page.text(key); };
    // Wrong comes before right here, the other way round from the children's file, and the rows
    // below follow the same order. "id" is the same in both languages.
    std::vector<std::vector<std::string>> rows{
        {t("question"), t("rightAnswer"), t("animal"), t("wrong"), t("right"), "id"}};
    for (const QuestionRow& row : page.services.classes.questions(schoolClass.id)) {
        const auto found = texts->questions.find(row.question);
        const bool known = found != texts->questions.end();
        // Without a catalogue entry the id stands in for the question, so it appears in both the
        // first and the last column.
        rows.push_back({known ? found->second.question : row.question, known ? found->second.answer : "",
                        known ? found->second.kind : "", std::to_string(row.counts.wrong),
                        std::to_string(row.counts.right), row.question});
    }
    sendCsv(page, schoolClass.name + " - " + t("questions"), rows);
}

using PageHandler = std::function<void(Page&)>;

// Runs a page handler with the page's language and session; bad input and store failures
// become pages in that language, never crashes.
Handler pageRoute(Services& services, std::shared_ptr<const PageTemplates> templates, PageHandler handle)
{
    // The handler keeps services by reference, so services must outlive the router. The templates
    // are held by a shared pointer, which each route's handler keeps alive.
    return [&services, templates = std::move(templates), handle = std::move(handle)](const Request& request,
                                                                                     Response& response) {
        // Set before anything can throw or redirect, so error pages and redirects carry the
        // headers too.
        setPageHeaders(response);
        Page page{.services = services, .templates = *templates, .request = request, .response = response};
        try {
            // The language comes before the session because the session lookup may fail in the
            // store, and the error page should then already be in the reader's language.
            page.language = chooseLanguage(request, response);
            page.session = currentSession(services, request);
            handle(page);
        } catch (const PageError& error) {
            // what() holds the text key given to PageError. The heading is the same for each of
            // these errors; the status and the text tell them apart.
            showMessage(page, error.status, page.text("badRequest"), page.text(error.what()));
        } catch (const StoreError& error) {
            // The store's own words go to the log only, while the reader gets a general text.
            logLine(std::string("store failure: ") + error.what());
            showMessage(page, 503, page.text("badRequest"), page.text("storeDown"));
        }
    };
}

} // namespace

// Makes one set of templates that the page routes share, then ties each address to its handler.
// Handlers for pages go through route(), which gives them language, session and error pages.
void addClassPageRoutes(Router& router, Services& services)
{
    const std::filesystem::path folder = services.content / "pages" / "class";
    auto templates = std::make_shared<const PageTemplates>(folder);
    const auto route = [&](PageHandler handle) { return pageRoute(services, templates, std::move(handle)); };

    router.get("/class", [](const Request&, Response& response) { seeOther(response, "/class/"); },
               Work::Memory);
    // The static files skip pageRoute and need no session, because the sign-in page uses them
    // before anyone is signed in. The page headers are therefore set here by hand.
    router.get("/class/static/class.css", [folder](const Request& request, Response& response) {
        sendContainedFile(request, response, folder, "class.css", "text/css; charset=utf-8");
        setPageHeaders(response);
    });
    // Debian's package links a font that Debian already ships to its copy under /usr/share/fonts.
    router.get(R"(/class/static/fonts/([A-Za-z0-9-]+\.ttf))", [folder](const Request& request, Response& response) {
        // The pattern allows letters, digits and hyphens before ".ttf", so a name cannot contain a
        // slash or "..".
        sendContainedFile(request, response, folder / "fonts", request.matches.at(1), "font/ttf",
                          "/usr/share/fonts");
        setPageHeaders(response);
    });
    router.get("/class/", route(signInPage));
    // Marked as hashing work because signIn checks a password hash.
    router.post("/class/sign-in", route(signIn), Work::Hashing);
    router.post("/class/sign-out", route(signOut));
    router.post("/class/new", route(newClass));

    // Group 1 is the class id that classIdOf reads; the child route adds group 2. The pattern also
    // fits "new" and "sign-in", but those are POST routes, and POST routes built on this pattern
    // have a further suffix.
    constexpr const char* kClass = R"(/class/([A-Za-z0-9-]{1,64}))";
    router.get(kClass, route([](Page& page) { classPage(page, false); }));
    router.get(std::string(kClass) + "/print", route([](Page& page) { classPage(page, true); }));
    router.get(std::string(kClass) + R"(/child/([A-Za-z0-9-]{1,64}))", route(childPage));
    router.get(std::string(kClass) + R"(/children\.csv)", route(childrenCsv));
    router.get(std::string(kClass) + R"(/questions\.csv)", route(questionsCsv));
    // A new kind of change needs a row here, a value in ClassChange and a case in changeClass.
    const std::pair<const char*, ClassChange> changes[] = {
        {"/rename", ClassChange::Rename}, {"/joining", ClassChange::Joining}, {"/code", ClassChange::Code},
        {"/delete", ClassChange::Delete}, {"/remove", ClassChange::RemoveChild}};
    for (const auto& [suffix, change] : changes)
        router.post(std::string(kClass) + suffix,
                    route([change = change](Page& page) { changeClass(page, change); }));
}

} // namespace bf::server
