#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The teacher's page in a real browser (headless Chromium): a teacher signs in, makes a class and
reads its code; a child joins and answers through the game's HTTP API; the child's row and the
question table change; the CSV starts with a UTF-8 BOM; a second teacher sees nothing of it.
With --screenshots DIR it also saves docs/screenshots/class-*.png at both sizes in both languages.

usage: class_page_browser.py SERVER_BINARY SOURCE_DIR [--screenshots DIR]"""
import json, os, socket, ssl, subprocess, sys, tempfile, time, urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

server_binary, source = sys.argv[1], sys.argv[2]
shots = sys.argv[sys.argv.index("--screenshots") + 1] if "--screenshots" in sys.argv else None
work = tempfile.mkdtemp(prefix="class-page-browser-")
data = os.path.join(work, "data")
subprocess.run([os.path.join(source, "scripts/make-local-cert"), data], check=True, capture_output=True)
with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
base = f"https://localhost:{port}"
common = [server_binary, "--data", data, "--content", os.path.join(source, "server/data")]
server = subprocess.Popen(common + ["--port", str(port), "--right-answers-per-second", "0"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
tls = ssl.create_default_context(cafile=os.path.join(data, "tls/ca.crt"))


def call(method, path, body=None, token=None, headers=None):
    request = urllib.request.Request(base + path, method=method,
                                     data=None if body is None else json.dumps(body).encode())
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    for key, value in (headers or {}).items():
        request.add_header(key, value)
    try:
        with urllib.request.urlopen(request, context=tls) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def wait_for(condition, what):
    """A click that submits a form returns before the next page has loaded on a busy machine."""
    try:
        WebDriverWait(driver, 30).until(lambda _: condition())
    except Exception:
        raise AssertionError(f"{what} (at {driver.current_url})")


driver = None
try:
    for _ in range(200):
        try:
            if call("GET", "/health")[0] == 200:
                break
        except OSError:
            time.sleep(0.1)
    for user, full in [("co.hoa", "Cô Hoa"), ("thay.nam", "Thầy Nam")]:
        subprocess.run(common + ["create-user", user, full], input=b"chalk-and-board\n", check=True, capture_output=True)
        subprocess.run(common + ["grant-teacher", user], check=True, capture_output=True)

    options = webdriver.ChromeOptions()
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--ignore-certificate-errors", "--user-data-dir=" + os.path.join(work, "chromium")]:
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_window_size(1366, 768)

    def sign_in(user):
        driver.delete_all_cookies()
        driver.get(base + "/class/?lang=en")
        driver.find_element(By.ID, "username").send_keys(user)
        driver.find_element(By.ID, "password").send_keys("chalk-and-board")
        driver.find_element(By.CSS_SELECTOR, "form[action='/class/sign-in'] button").click()
        wait_for(lambda: "Sign out" in driver.page_source, f"{user} is signed in")

    sign_in("co.hoa")
    driver.find_element(By.ID, "new-name").send_keys("Lớp 3A")
    driver.find_element(By.CSS_SELECTOR, "form[action='/class/new'] button").click()
    wait_for(lambda: driver.find_elements(By.ID, "join-code"), "the new class's page")
    class_url = driver.current_url
    code = driver.find_element(By.ID, "join-code").text
    check(len(code) == 8, "an 8-letter join code: " + code)
    check("No child has joined yet" in driver.page_source, "an empty class says so")

    children = [("minh.chi", "Lê Minh Chi"), ("thi.binh", "Trần Thị Bình")]
    for number, (user, full) in enumerate(children):
        call("POST", "/users/register", {"username": user, "password": "pass1234", "fullName": full, "rePassword": "pass1234"})
        token = json.loads(call("POST", "/users/login", {"username": user, "password": "pass1234"})[1])["value"]["token"]
        status, body = call("POST", "/classes/join", {"code": code.lower()}, token)
        check(status == 200 and json.loads(body)["value"]["teacher"] == "Cô Hoa", "the child joins")
        call("POST", "/pets/add", {"animalId": "saola", "name": "Sao"}, token)
        now = int(time.time())
        answers = [{"id": f"{user}-{i}", "question": q, "right": r, "at": now}
                   for i, (q, r) in enumerate([("saola/Newborn/1", False), ("saola/Newborn/2", True),
                                                ("panda/Adult/3", number == 0)])]
        status, body = call("POST", "/quiz/answers", {"answers": answers}, token)
        check(json.loads(body)["value"] == 3, "three answers recorded")

    driver.get(class_url)
    rows = driver.find_elements(By.CSS_SELECTOR, "table.children tbody tr")
    names = [r.find_element(By.TAG_NAME, "td").text for r in rows]
    check(names == ["Lê Minh Chi", "Trần Thị Bình"], f"both children's rows: {names}")
    check("Saola · Newborn, age 0" in rows[0].text, "the child's pet")
    questions = driver.find_elements(By.CSS_SELECTOR, "table.questions tbody tr")
    check(questions[0].get_attribute("data-question") == "saola/Newborn/1", "the most wrong question first")
    check("Vietnam" in questions[0].text, "with its right answer")
    driver.get(class_url + "?lang=vi")
    check("Sao la được tìm thấy lần đầu ở nước nào?" in driver.page_source, "the question in Vietnamese")

    # The CSV, with the browser's own session cookie.
    session = driver.get_cookie("__Host-bf-class")["value"]
    request = urllib.request.Request(class_url + "/children.csv", headers={"Cookie": "__Host-bf-class=" + session})
    with urllib.request.urlopen(request, context=tls) as answer:
        csv = answer.read()
    check(csv.startswith(b"\xef\xbb\xbf"), "the CSV starts with a BOM")
    check("Lê Minh Chi".encode() in csv, "the CSV holds the children")

    if shots:
        for language in ["en", "vi"]:
            for width, height in [(1366, 768), (390, 844)]:
                driver.set_window_size(width, height)
                driver.get(class_url + "?lang=" + language)
                full = driver.execute_script("return document.documentElement.scrollHeight")
                driver.set_window_size(width, max(height, full + 140))
                driver.save_screenshot(os.path.join(shots, f"class-{language}-{width}x{height}.png"))
        driver.set_window_size(1366, 768)

    sign_in("thay.nam")
    check("Lớp 3A" not in driver.page_source, "another teacher does not see the class")
    driver.get(class_url)
    check("There is no such page" in driver.page_source, "nor open it")
    print("class page browser test: passed")
finally:
    if driver:
        driver.quit()
    server.terminate()
    server.wait(timeout=10)
