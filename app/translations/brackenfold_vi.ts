<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN">
<context>
    <name>AboutPage</name>
    <message>
        <source>We made this little game to help children learn why wild animals need protecting. In it you meet four animals of Asia up close: the saola of the forests of Vietnam and Laos, the Javan rhino, which once lived in Vietnam too, the giant panda and the pika. We hope more people will stand up for them. We thank our families for their patience, our teachers for their guidance, and every friend and supporter who played our early versions, as well as our sponsor, who made this work possible. Our warm thanks also go to our partner conservation organisation, whose rescue teams care for wild animals every day; you can support them through their donation page, which you will find in this game.</source>
        <translation>Chúng mình làm trò chơi nhỏ này để giúp các bạn nhỏ hiểu vì sao động vật hoang dã cần được bảo vệ. Trong trò chơi, bạn được gặp thật gần bốn loài vật của châu Á: sao la ở rừng Việt Nam và Lào, tê giác Java, loài từng sống cả ở Việt Nam, gấu trúc lớn và thỏ pika. Mong rằng ngày càng nhiều người sẽ chung tay bảo vệ chúng. Cảm ơn gia đình đã luôn kiên nhẫn, thầy cô đã tận tình chỉ bảo, các bạn bè và những người đã chơi thử những phiên bản đầu tiên, cùng nhà tài trợ đã giúp công việc này thành hiện thực. Chúng mình cũng cảm ơn tổ chức bảo tồn đối tác, nơi các đội cứu hộ ngày ngày chăm sóc động vật hoang dã; bạn có thể ủng hộ họ qua trang quyên góp có trong trò chơi.</translation>
    </message>
    <message>
        <source>Acknowledgments</source>
        <translation>Lời cảm ơn</translation>
    </message>
</context>
<context>
    <name>AnswerQuestion</name>
    <message>
        <source>+5D</source>
        <translation>+5 xu</translation>
    </message>
</context>
<context>
    <name>BringPetPage</name>
    <message>
        <source>a newborn</source>
        <translation>bé sơ sinh</translation>
    </message>
    <message>
        <source>a teenager</source>
        <translation>bé thiếu niên</translation>
    </message>
    <message>
        <source>an adult</source>
        <translation>bé đã trưởng thành</translation>
    </message>
    <message>
        <source>Your new account is ready!</source>
        <translation>Tài khoản mới của bạn đã sẵn sàng!</translation>
    </message>
    <message>
        <source>%1, %2, can come along with its %3 coins and everything it has.</source>
        <translation>%1, %2, có thể đi cùng bạn, mang theo %3 xu và mọi món đồ của bé.</translation>
    </message>
    <message>
        <source>Bring %1 along</source>
        <translation>Mang %1 theo</translation>
    </message>
    <message>
        <source>Start with a new pet</source>
        <translation>Nuôi thú cưng mới</translation>
    </message>
</context>
<context>
    <name>ChooseAnimalNamePage</name>
    <message>
        <source>Please input your pet name</source>
        <translation>Bạn hãy đặt tên cho thú cưng nhé</translation>
    </message>
    <message>
        <source>CHOOSE YOUR PET NAME</source>
        <translation>ĐẶT TÊN CHO THÚ CƯNG</translation>
    </message>
    <message>
        <source>Input your pet name</source>
        <translation>Nhập tên thú cưng</translation>
    </message>
    <message>
        <source>Okay!</source>
        <translation>Xong!</translation>
    </message>
</context>
<context>
    <name>ChooseAnimalPage</name>
    <message>
        <source>Choose your
animals</source>
        <translation>Bạn chọn
con vật nào?</translation>
    </message>
    <message>
        <source>Panda</source>
        <translation>Gấu trúc</translation>
    </message>
    <message>
        <source>Pika rabbit</source>
        <translation>Thỏ pika</translation>
    </message>
    <message>
        <source>Rhino</source>
        <translation>Tê giác</translation>
    </message>
    <message>
        <source>Saola</source>
        <translation>Sao la</translation>
    </message>
</context>
<context>
    <name>DonatePage</name>
    <message>
        <source>Donate for Critically Endangered Gibbon</source>
        <translation>Quyên góp cho loài vượn cực kỳ nguy cấp</translation>
    </message>
    <message>
        <source>Dontate for safeguarding Vietnam’s Biodiversity</source>
        <translation>Quyên góp để bảo vệ đa dạng sinh học Việt Nam</translation>
    </message>
</context>
<context>
    <name>DonateThanksPage</name>
    <message>
        <source>Thanks for donating</source>
        <translation>Cảm ơn bạn đã quyên góp</translation>
    </message>
</context>
<context>
    <name>EmailStartPage</name>
    <message>
        <source>OPEN</source>
        <translation>MỞ</translation>
    </message>
    <message>
        <source>OUTLOOK?</source>
        <translation>OUTLOOK?</translation>
    </message>
    <message>
        <source>Go to outlook</source>
        <translation>Mở Outlook</translation>
    </message>
</context>
<context>
    <name>GetDataAPI</name>
    <message>
        <source>Hệ tống lỗi, vui lòng thử lại.</source>
        <translation>Hệ thống lỗi, vui lòng thử lại.</translation>
    </message>
    <message>
        <source>The answer is not valid UTF-8 text.</source>
        <translation>Máy chủ gửi về một câu trả lời bị hỏng, trò chơi không đọc được. Bạn hãy thử lại sau nhé.</translation>
    </message>
    <message>
        <source>The answer is not valid ASCII text.</source>
        <translation>Máy chủ gửi về một câu trả lời bị hỏng, trò chơi không đọc được. Bạn hãy thử lại sau nhé.</translation>
    </message>
</context>
<context>
    <name>GrowthCelebration</name>
    <message>
        <source>Your pet</source>
        <translation>Thú cưng của bạn</translation>
    </message>
    <message>
        <source>%1 is now an Adult!</source>
        <translation>%1 đã trưởng thành rồi!</translation>
    </message>
    <message>
        <source>%1 is now a Teenager!</source>
        <translation>%1 đã thành thiếu niên rồi!</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Game</source>
        <translation>Trò chơi</translation>
    </message>
    <message>
        <source>Hey!
Welcome to
our app!</source>
        <translation>Chào!
Rất vui được
gặp bạn!</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>Cửa hàng</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Thông tin</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Quyên góp</translation>
    </message>
    <message>
        <source>Email us</source>
        <translation>Gửi thư</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Giới thiệu</translation>
    </message>
    <message>
        <source>Look after your pet</source>
        <translation>Chăm sóc thú cưng</translation>
    </message>
</context>
<context>
    <name>InformationPage</name>
    <message>
        <source>Infomation</source>
        <translation>Thông tin</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>Đang tải...</source>
        <translation>Đang tải...</translation>
    </message>
</context>
<context>
    <name>LocalStorage</name>
    <message>
        <source>Your game could not be saved on this computer. Please try again.</source>
        <translation>Không lưu được trò chơi trên máy tính này. Bạn hãy thử lại nhé.</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>Log in</source>
        <translation>Đăng nhập</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên đăng nhập</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mật khẩu</translation>
    </message>
    <message>
        <source>Input your username</source>
        <translation>Nhập tên đăng nhập</translation>
    </message>
    <message>
        <source>Input your password</source>
        <translation>Nhập mật khẩu</translation>
    </message>
</context>
<context>
    <name>MakeAccountPage</name>
    <message>
        <source>Please input all required fields</source>
        <translation>Bạn hãy điền đủ tất cả các ô nhé</translation>
    </message>
    <message>
        <source>Password and confirm password do not match</source>
        <translation>Hai mật khẩu chưa giống nhau</translation>
    </message>
    <message>
        <source>Name ( do not use your usual name )</source>
        <translation>Tên (đừng dùng tên thật của bạn)</translation>
    </message>
    <message>
        <source>Input your name</source>
        <translation>Nhập tên của bạn</translation>
    </message>
    <message>
        <source>Login name</source>
        <translation>Tên đăng nhập</translation>
    </message>
    <message>
        <source>Input your username</source>
        <translation>Nhập tên đăng nhập</translation>
    </message>
    <message>
        <source>Create your own password</source>
        <translation>Tạo mật khẩu của riêng bạn</translation>
    </message>
    <message>
        <source>Input your pasword</source>
        <translation>Nhập mật khẩu</translation>
    </message>
    <message>
        <source>Enter your password one more time</source>
        <translation>Nhập lại mật khẩu một lần nữa</translation>
    </message>
    <message>
        <source>Confirm your pasword</source>
        <translation>Nhập lại mật khẩu</translation>
    </message>
    <message>
        <source>Make a</source>
        <translation>Tạo</translation>
    </message>
    <message>
        <source>NEW ACCOUNT</source>
        <translation>TÀI KHOẢN MỚI</translation>
    </message>
</context>
<context>
    <name>MyClassPage</name>
    <message>
        <source>Type the class code first.</source>
        <translation>Bạn hãy nhập mã lớp trước nhé.</translation>
    </message>
    <message>
        <source>My class</source>
        <translation>Lớp học của tôi</translation>
    </message>
    <message>
        <source>Only a player with an account can join a class: that is how your teacher knows which answers are yours. Make an account: your pet can come along.</source>
        <translation>Chỉ người chơi có tài khoản mới vào được lớp học: nhờ vậy thầy cô biết câu trả lời nào là của bạn. Hãy tạo tài khoản: thú cưng của bạn có thể đi cùng bạn.</translation>
    </message>
    <message>
        <source>Make an account</source>
        <translation>Tạo tài khoản</translation>
    </message>
    <message>
        <source>Ask your teacher for the class code and type it here.</source>
        <translation>Hãy hỏi thầy cô mã lớp rồi nhập vào đây.</translation>
    </message>
    <message>
        <source>Class code</source>
        <translation>Mã lớp</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Vào lớp</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Lớp</translation>
    </message>
    <message>
        <source>Teacher</source>
        <translation>Giáo viên</translation>
    </message>
    <message>
        <source>Your teacher sees your answers in the quiz, to plan the next lesson.</source>
        <translation>Thầy cô xem được câu trả lời của bạn khi chơi đố vui, để chuẩn bị cho bài học sau.</translation>
    </message>
    <message>
        <source>Leave the class</source>
        <translation>Rời lớp học</translation>
    </message>
    <message>
        <source>Leave the class?</source>
        <translation>Rời lớp học?</translation>
    </message>
    <message>
        <source>Your teacher will no longer see your answers. You can join again with the class code.</source>
        <translation>Thầy cô sẽ không còn thấy câu trả lời của bạn nữa. Bạn có thể vào lại lớp bằng mã lớp.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Rời lớp</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>The answer is larger than %1 MB.</source>
        <translation>Dữ liệu máy chủ gửi về lớn hơn %1 MB.</translation>
    </message>
    <message>
        <source>The answer took too long.</source>
        <translation>Máy chủ trả lời quá lâu.</translation>
    </message>
</context>
<context>
    <name>OkayButton</name>
    <message>
        <source>Okay!</source>
        <translation>OK!</translation>
    </message>
</context>
<context>
    <name>PlayWithoutAccountPage</name>
    <message>
        <source>Please input your name</source>
        <translation>Bạn hãy nhập tên nhé</translation>
    </message>
    <message>
        <source>Play without
account!</source>
        <translation>Chơi không cần
tài khoản!</translation>
    </message>
    <message>
        <source>Enter your name...</source>
        <translation>Nhập tên của bạn...</translation>
    </message>
    <message>
        <source>Input your name</source>
        <translation>Nhập tên của bạn</translation>
    </message>
    <message>
        <source>Okay!</source>
        <translation>Xong!</translation>
    </message>
</context>
<context>
    <name>ProfilePage</name>
    <message>
        <source>Your profile</source>
        <translation>Hồ sơ của bạn</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Email/Phone</source>
        <translation>Email/Điện thoại</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mật khẩu</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Xóa tài khoản</translation>
    </message>
    <message>
        <source>Make a new account</source>
        <translation>Tạo tài khoản mới</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Đăng xuất</translation>
    </message>
    <message>
        <source>Delete Account</source>
        <translation>Xóa tài khoản</translation>
    </message>
    <message>
        <source>Are you sure you want to delete your account? This action cannot be undone.</source>
        <translation>Bạn có chắc chắn muốn xóa tài khoản không? Đã xóa rồi thì không lấy lại được đâu.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>My class</source>
        <translation>Lớp học của tôi</translation>
    </message>
</context>
<context>
    <name>QuizPage</name>
    <message>
        <source>Question
%1</source>
        <translation>Câu hỏi
%1</translation>
    </message>
    <message>
        <source>newborn</source>
        <translation>sơ sinh</translation>
    </message>
    <message>
        <source>teenager</source>
        <translation>thiếu niên</translation>
    </message>
    <message>
        <source>adult</source>
        <translation>trưởng thành</translation>
    </message>
</context>
<context>
    <name>QuizStartPage</name>
    <message>
        <source>Start the quiz</source>
        <translation>Thử tài nào!</translation>
    </message>
</context>
<context>
    <name>RedirectPage</name>
    <message>
        <source>Your pet could not be fetched.</source>
        <translation>Chưa tải được thú cưng của bạn.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Thử lại</translation>
    </message>
    <message>
        <source>Back to start</source>
        <translation>Về màn hình đầu</translation>
    </message>
</context>
<context>
    <name>SettingPage</name>
    <message>
        <source>SETTING</source>
        <translation>CÀI ĐẶT</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>Sửa hồ sơ</translation>
    </message>
    <message>
        <source>Read questions aloud</source>
        <translation>Đọc to câu hỏi</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Âm thanh</translation>
    </message>
</context>
<context>
    <name>ShopConfigPage</name>
    <message>
        <source>Setting</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Newborn</source>
        <translation>Sơ sinh</translation>
    </message>
    <message>
        <source>Teenager</source>
        <translation>Thiếu niên</translation>
    </message>
    <message>
        <source>Adult</source>
        <translation>Trưởng thành</translation>
    </message>
    <message>
        <source>Please pick a accessory</source>
        <translation>Hãy chọn một phụ kiện</translation>
    </message>
    <message>
        <source>There is no animal to place the accessory on</source>
        <translation>Không có con vật nào để đặt phụ kiện lên</translation>
    </message>
</context>
<context>
    <name>ShopPage</name>
    <message>
        <source>Not enough coins!</source>
        <translation>Không đủ xu rồi!</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Make new account</source>
        <translation>Tạo tài khoản mới</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Đăng nhập</translation>
    </message>
    <message>
        <source>Play with out account</source>
        <translation>Chơi không cần tài khoản</translation>
    </message>
</context>
</TS>
