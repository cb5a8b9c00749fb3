// Helpers of lesson editing: translations, completions and pictures from the dictionary, the
// recordings of a text, speech to text and text recognition of a photo.
#include "Crypto.h"
#include "Editing.h"
#include "Router.h"
#include "Time.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// POSIX leaves this declaration to the program. runTesseract passes it on, so that the child gets
// the environment of this process.
extern char **environ;

namespace service {
namespace {

constexpr std::size_t kMaxUpload = 6 * 1024 * 1024; // Base64 text of a recording or a photo

// Reads four bytes, lowest first. The bytes go through unsigned char because a plain char of 0x80
// or more may be negative and would fill the upper bits with ones. There is no bounds check: the
// caller makes sure that at + 3 is inside the string.
std::uint32_t le32(const std::string &b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
// The two-byte counterpart of le32, with the same duty on the caller: at + 1 must be inside the
// string.
std::uint16_t le16(const std::string &b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The samples of a RIFF WAVE file that is PCM, 16-bit, mono, 8000 Hz; nothing for any other file.
std::optional<std::vector<std::int16_t>> waveSamples(const std::string &file) {
  // The sizes are checked first, since 12 bytes are the shortest header that holds both tags. The
  // RIFF length in bytes 4 to 7 is not looked at; the walk below is bounded by the real file size
  // instead.
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  bool formatSeen = false;
  // Walks the chunks, each a 4-byte id and a 4-byte size before its body. Chunks other than "fmt "
  // and "data" are stepped over.
  for (std::size_t at = 12; at + 8 <= file.size();) {
    std::string id = file.substr(at, 4);
    std::uint32_t size = le32(file, at + 4);
    std::size_t body = at + 8;
    // Written as a subtraction so that a huge size cannot wrap a sum around. The loop condition
    // keeps body within the file, so the difference is not negative. Every later read in the chunk
    // relies on this check.
    if (size > file.size() - body)
      return std::nullopt;
    if (id == "fmt ") {
      // In order: format tag 1 (PCM), one channel, 8000 samples a second, 16 bits a sample. The
      // last field ends at byte 16 of the body, hence the minimum size.
      if (size < 16 || le16(file, body) != 1 || le16(file, body + 2) != 1 || le32(file, body + 4) != 8000 ||
          le16(file, body + 14) != 16)
        return std::nullopt;
      formatSeen = true;
    } else if (id == "data") {
      // The samples can be trusted to have the right layout only after a "fmt " chunk has been
      // accepted, so a "data" chunk before it rejects the file. An odd size would leave half a
      // sample.
      if (!formatSeen || size % 2 != 0)
        return std::nullopt;
      std::vector<std::int16_t> samples(size / 2);
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(le16(file, body + 2 * i));
      return samples;
    }
    // RIFF pads a chunk of odd size with one byte that its size does not count. A chunk at 12 with
    // size 5 has its body at 20, and the next chunk starts at 26.
    at = body + size + (size % 2);
  }
  return std::nullopt;
}

// One stretch of speech: the number of its frames above the loudness threshold, and the highest
// RMS among them. Short pauses inside the stretch are not counted in frames.
struct Piece {
  std::size_t frames = 0;
  double loudness = 0;
};

// Stretches of sound between silences of at least 300 ms, in 20 ms frames.
std::vector<Piece> spokenPieces(const std::vector<std::int16_t> &samples) {
  // 20 ms at 8000 Hz is 160 samples, so this number depends on the rate that waveSamples insists
  // on. A remainder shorter than a frame at the end of the recording is ignored.
  constexpr std::size_t frame = 160;
  std::vector<Piece> pieces;
  Piece current;
  std::size_t silent = 0;
  for (std::size_t at = 0; at + frame <= samples.size(); at += frame) {
    double sum = 0;
    for (std::size_t i = at; i < at + frame; ++i)
      sum += static_cast<double>(samples[i]) * samples[i];
    // The root mean square of the frame, on the scale of the samples (0 to 32768). A frame above
    // 500 counts as sound.
    double rms = std::sqrt(sum / frame);
    if (rms > 500) {
      ++current.frames;
      current.loudness = std::max(current.loudness, rms);
      // Any loud frame restarts the count of silence, so pauses shorter than 15 frames (300 ms) do
      // not split a piece.
      silent = 0;
    } else if (current.frames > 0 && ++silent >= 15) {
      // Fewer than three loud frames (60 ms) are dropped as a click or noise. Silence before the
      // first sound is not counted at all, because current.frames is still 0 then.
      if (current.frames >= 3)
        pieces.push_back(current);
      current = Piece{};
    }
  }
  // A recording may stop before 15 silent frames have passed, so the last piece is closed here
  // under the same minimum length.
  if (current.frames >= 3)
    pieces.push_back(current);
  return pieces;
}

// The text of a JPEG's comment segments; nothing when the file is not a JPEG.
std::optional<std::string> jpegComment(const std::string &file) {
  // Makes the bytes unsigned, so that comparisons with values such as 0xFF work where char is
  // signed.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
  if (file.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
    return std::nullopt;
  // Stays empty for a JPEG without comments, which differs from the "not a JPEG" result;
  // OcrJobs::start acts on that difference.
  std::string comment;
  bool frame = false;
  for (std::size_t at = 2; at + 4 <= file.size();) {
    if (byte(at) != 0xFF)
      return std::nullopt;
    unsigned char marker = byte(at + 1);
    // A marker may be preceded by extra 0xFF fill bytes; moving on by one byte finds the real
    // marker code.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // The length is big-endian and includes its own two bytes. With a length of 7, the content is
    // the 5 bytes from at + 4, and the next segment starts at at + 9.
    std::size_t length = static_cast<std::size_t>(byte(at + 2)) << 8 | byte(at + 3);
    if (length < 2 || at + 2 + length > file.size())
      return std::nullopt;
    if (marker == 0xFE)
      comment += file.substr(at + 4, length - 2) + "\n";
    // Markers that open a frame header. 0xC4 and 0xC8 lie in the same range but do not start a
    // frame, so they are left out.
    if ((marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7) || (marker >= 0xC9 && marker <= 0xCB))
      frame = true;
    if (marker == 0xDA) { // start of the picture data: the file must end with its end marker
      if (!frame || byte(file.size() - 2) != 0xFF || byte(file.size() - 1) != 0xD9)
        return std::nullopt;
      return comment;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// Searches PATH by hand, because posix_spawn takes a full path and the constructor needs to know
// up front whether the program exists. Empty entries in PATH are skipped; an empty result means
// not found.
std::string tesseractPath() {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    auto end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/tesseract";
    if (end > start && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

// Runs tesseract on the picture file (no shell; a time limit) and gives its text.
std::string runTesseract(const std::string &program, const std::string &picture) {
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the pipe becomes standard output, where the "stdout" argument makes tesseract
  // write its text. Its messages go to /dev/null, so they do not mix with the result.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {program, picture, "stdout"};
  // The pointers lead into the strings of args, so args must stay alive and unchanged until the
  // spawn; exec needs the closing null pointer.
  std::vector<char *> argv;
  for (auto &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy of the writing end. The parent's copy is closed whether or not the
  // spawn worked, before the failure branch.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  // Without this, read would block while the child is busy, and the loop could not get round to
  // the exit check and the deadline.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool finished = false;
  while (!finished) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0 && out.size() < 200000)
      out.append(buffer, static_cast<std::size_t>(n));
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended, which also
    // reaps it.
    finished = waitpid(pid, &status, WNOHANG) == pid;
    if (!finished && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child still has to be waited for, or it would remain as a zombie.
      waitpid(pid, &status, 0);
      out.clear();
      break;
    }
    if (!finished)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  char buffer[4096];
  ssize_t n;
  // The child may write between the last read and its exit. That output stays in the pipe after
  // the exit and is collected here.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0 && out.size() < 200000)
    out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  return out;
}

// Reads a required language code and checks it against the languages table. The lock covers the
// query and is released on return.
std::string language(Service &service, const Params &params, const char *name) {
  std::string code = params.required(name, 10);
  auto lock = service.db.lock();
  if (!service.db.prepare("SELECT 1 FROM languages WHERE code = ?").with(code).step())
    invalid(name, "Unknown language.");
  return code;
}

// Decodes the uploaded content. A missing format counts as the expected one, while a different one
// is refused. The code counts on invalid() not returning, since it dereferences the optionals
// right after the checks.
std::string upload(const Params &params, const char *expectedFormat) {
  std::string format = params.text("format", 10).value_or(expectedFormat);
  if (format != expectedFormat)
    invalid("format", std::string("Expected the format \"") + expectedFormat + "\".");
  auto content = params.text("content", kMaxUpload);
  if (!content || content->empty())
    invalid("content", "This field is required.");
  auto bytes = decodeBase64(*content);
  if (!bytes)
    invalid("content", "The content is not Base64.");
  return *bytes;
}

// Keeps the first occurrence of each text in the given order, up to the limit, so the caller's
// ranking decides what survives.
Json suggestionList(const std::vector<std::string> &texts, std::size_t limit) {
  Json out = Json::array();
  std::set<std::string> seen;
  for (const auto &t : texts)
    if (out.size() < limit && seen.insert(t).second)
      out.push_back({{"text", t}, {"counter", 1}});
  return out;
}

void translate(Service &service, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  std::string text = params.required("text", 200);
  std::string lang = language(service, params, "lang");
  std::string to = params.has("to_lang") ? language(service, params, "to_lang") : "";
  std::uint32_t limit = params.number("limit", 3, 20);
  replyJson(response, suggestionList(translations(service.content, text, lang, to), limit));
}

// Scans the whole dictionary for words that begin with the text, ignoring case on both sides.
// Suggestions keep the dictionary's own spelling, and their order is that of the dictionary.
void complete(Service &service, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  std::string text = foldCase(params.required("text", 200));
  std::string lang = language(service, params, "lang");
  std::uint32_t limit = params.number("limit", 3, 20);
  std::vector<std::string> found;
  for (const auto &entry : service.content.dictionary)
    if (auto it = entry.words.find(lang); it != entry.words.end() && foldCase(it->second).rfind(text, 0) == 0)
      found.push_back(it->second);
  replyJson(response, suggestionList(found, limit));
}

void images(Service &service, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  std::string text = foldCase(params.required("text", 200));
  std::string lang = language(service, params, "lang");
  std::uint32_t limit = params.number("limit", 3, 20);
  auto sizes = params.imageSizes(360);
  std::optional<std::string> text2, lang2;
  if (params.has("text2") && params.has("lang2")) {
    text2 = foldCase(params.text("text2", 200).value_or(""));
    lang2 = language(service, params, "lang2");
  }
  // Pictures of the words that match, then of the words that start with the text.
  std::vector<std::string> exact, prefix;
  // Scores a word 2 when it equals the text, 1 when it merely starts with it and 0 otherwise. For
  // "cat", the word "cat" scores 2 and "category" 1. An empty text scores 0, as it would otherwise
  // be a prefix of everything.
  auto match = [&](const WordEntry &entry, const std::string &l, const std::string &t) {
    auto it = entry.words.find(l);
    if (t.empty() || it == entry.words.end())
      return 0;
    std::string word = foldCase(it->second);
    return word == t ? 2 : word.rfind(t, 0) == 0 ? 1 : 0;
  };
  for (const auto &entry : service.content.dictionary) {
    if (entry.picture.empty())
      continue;
    // The better of the two languages counts. An entry that matches in neither puts an empty name
    // into prefix, which the output loop below skips.
    int score = std::max(match(entry, lang, text), text2 ? match(entry, *lang2, *text2) : 0);
    (score == 2 ? exact : prefix).push_back(score ? entry.picture : "");
  }
  exact.insert(exact.end(), prefix.begin(), prefix.end());
  Json out = Json::array();
  std::set<std::string> seen;
  for (const auto &name : exact)
    if (!name.empty() && out.size() < limit && seen.insert(name).second)
      out.push_back({{"image", service.pictureUrl(name, sizes.front())}, {"counter", 1}});
  replyJson(response, out);
}

void speechToText(Service &service, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  std::string lang = language(service, params, "lang");
  auto samples = waveSamples(upload(params, "wav"));
  if (!samples)
    invalid("content", "Expected a RIFF WAVE recording: PCM, 16-bit, mono, 8000 Hz.");
  // The stand-in does not understand speech: each spoken piece becomes one word of its
  // dictionary in that language, chosen by the piece's length.
  std::vector<std::string> words;
  for (const auto &entry : service.content.dictionary)
    if (auto it = entry.words.find(lang); it != entry.words.end())
      words.push_back(it->second);
  Json out = Json::array();
  auto pieces = spokenPieces(*samples);
  // The index is added to the length so that equal pieces in a row differ: with 7 words, two
  // pieces of 40 frames take words 5 and 6. Confidence grows with loudness and stops at 1; an RMS
  // of 2000 gives 0.25. The check for empty words prevents a modulo by zero.
  for (std::size_t i = 0; i < pieces.size() && !words.empty(); ++i)
    out.push_back({{"utterance", words[(pieces[i].frames + i) % words.size()]},
                   {"confidence", std::min(1.0, pieces[i].loudness / 8000.0)}});
  replyJson(response, out);
}

} // namespace

// Text recognition jobs: the text comes from a comment in the photo when it has one, else from
// tesseract when that is installed. Jobs take a moment, so that the client polls.
class OcrJobs {
public:
  explicit OcrJobs(Service &service) : service_(service), tesseract_(tesseractPath()) {}

  // Stores the job first, then finds its text: at once from the photo's comment (or as empty text
  // without tesseract), otherwise in a background thread. Either way the reply is the job's first
  // poll.
  Json start(const Caller &caller, const std::string &photo, const std::string &name, const std::string &qLang,
             const std::string &aLang, bool isPrivate) {
    auto comment = jpegComment(photo);
    if (!comment)
      invalid("content", "Expected a JPEG photo.");
    auto lock = service_.db.lock();
    // A NULL text marks a job whose recognition has not delivered yet. The insert and lastInsertId
    // stay under one lock, so that another insert cannot change the id in between.
    service_.db.prepare("INSERT INTO ocr_jobs(user_id, created_ms, status, message, name, q_lang, a_lang, private, text) "
                        "VALUES(?, ?, 'running', '', ?, ?, ?, ?, NULL)")
        .with(caller.userId, nowMillis(), name, qLang, aLang, isPrivate)
        .run();
    std::int64_t id = service_.db.lastInsertId();
    lock.unlock();
    if (!comment->empty() || tesseract_.empty()) {
      finish(id, *comment);
    } else {
      std::string dir = service_.options.dataDir + "/ocr";
      std::filesystem::create_directories(dir);
      std::string file = dir + "/" + std::to_string(id) + ".jpg";
      {
        std::ofstream out(file, std::ios::binary);
        out << photo;
      }
      // The thread holds only the shared results, never the service, which may end first.
      std::thread([results = results_, id, file, program = tesseract_] {
        std::string text = runTesseract(program, file);
        std::remove(file.c_str());
        std::lock_guard guard(results->mutex);
        results->texts[id] = text;
      }).detach();
    }
    return poll(caller, id);
  }

  // Moves the job forward as well as reporting it: it takes over a finished recognition, and after
  // the minimum time makes the lesson and stores the outcome. Each such step updates the row and
  // calls poll again to read it afresh. The database lock is held throughout and taken again in
  // nested calls, so it has to allow that.
  Json poll(const Caller &caller, std::int64_t id) {
    auto lock = service_.db.lock();
    auto job = service_.db.prepare("SELECT user_id, created_ms, status, message, set_id, name, q_lang, a_lang, private, text "
                                   "FROM ocr_jobs WHERE id = ?")
                   .with(id);
    // A job of another user gets the same answer as one that does not exist.
    if (!job.step() || job.integer(0) != caller.userId)
      notFound("Recognition job");
    std::string status = job.text(2);
    std::int64_t elapsed = nowMillis() - job.integer(1);
    if (status == "running" && job.isNull(9)) {
      // Taken after the database lock; the recognition thread takes this mutex alone, so the two
      // cannot wait for each other. The nested poll runs with it still held and must not reach
      // this block again, which relies on finish() having replaced the NULL text.
      std::lock_guard guard(results_->mutex);
      if (auto it = results_->texts.find(id); it != results_->texts.end()) {
        finish(id, it->second);
        results_->texts.erase(it);
        return poll(caller, id);
      }
    }
    if (status == "running") {
      if (elapsed < kDuration || job.isNull(9)) {
        // After 600 ms this gives 40. A slow recognition can outlast kDuration, so the value stops
        // at 95 and 100 is left for finished jobs.
        int percent = static_cast<int>(std::min<std::int64_t>(95, elapsed * 100 / kDuration));
        return Json{{"id", id}, {"status", "running"}, {"text", "Recognising the text..."}, {"delay", 500},
                    {"percent", percent}};
      }
      CardTexts cards = cardsFromText(service_.content, job.text(9), job.text(6), job.text(7), false);
      if (cards.size() > static_cast<std::size_t>(service_.options.maxFlashcards))
        cards.resize(static_cast<std::size_t>(service_.options.maxFlashcards));
      std::string quotaFault;
      try {
        // Other lessons may have been added since the route made the same check. The fault is kept
        // as the job's error message instead of failing this request, so later polls report it
        // too.
        checkLessonQuota(service_, caller.userId, "name");
      } catch (const ApiError &e) {
        quotaFault = e.what();
      }
      if (!quotaFault.empty()) {
        status = "error";
        service_.db.prepare("UPDATE ocr_jobs SET status = 'error', message = ? WHERE id = ?").with(quotaFault, id).run();
      } else if (cards.empty()) {
        status = "error";
        service_.db.prepare("UPDATE ocr_jobs SET status = 'error', message = ? WHERE id = ?")
            .with("No text was found in the photo.", id)
            .run();
      } else {
        std::int64_t setId = createLesson(service_.db, caller.userId, job.text(5), job.integer(8) != 0, job.text(6),
                                          job.text(7), cards);
        status = "success";
        service_.db.prepare("UPDATE ocr_jobs SET status = 'success', set_id = ? WHERE id = ?").with(setId, id).run();
      }
      // The status is no longer "running", so this nested call goes straight to the final answer
      // below.
      return poll(caller, id);
    }
    Json out{{"id", id}, {"status", status}, {"text", job.text(3)}, {"delay", 0}, {"percent", 100}};
    if (status == "success")
      if (auto set = loadSet(service_.db, job.integer(4)))
        out["set"] = setJson(service_, *set, caller, {180}, false);
    return out;
  }

private:
  static constexpr std::int64_t kDuration = 1500; // ms a job runs at least

  // Text that is not valid UTF-8 is stored as an empty string, not as NULL, so the job still
  // counts as recognised and can come to an end.
  void finish(std::int64_t id, const std::string &text) {
    auto lock = service_.db.lock();
    service_.db.prepare("UPDATE ocr_jobs SET text = ? WHERE id = ?").with(validUtf8(text) ? text : "", id).run();
  }

  // Where recognition threads leave their texts, by job id, until a poll moves them to the
  // database. The threads share ownership, so it outlives OcrJobs when one is still running.
  struct Results {
    std::mutex mutex;
    std::map<std::int64_t, std::string> texts;
  };

  Service &service_;
  std::string tesseract_;
  std::shared_ptr<Results> results_ = std::make_shared<Results>();
};

void registerEnrichRoutes(Router &router) {
  Service &s = router.service;
  static std::unique_ptr<OcrJobs> jobs;
  // Built before the routes are registered. The handlers use the static directly, and it keeps a
  // reference to the service, which therefore has to outlive their use.
  jobs = std::make_unique<OcrJobs>(s);
  router.get("/api/enrich/translate", Access::Token, [&s](const auto &rq, auto &rs, const Caller &) { translate(s, rq, rs); });
  router.get("/api/enrich/complete", Access::Token, [&s](const auto &rq, auto &rs, const Caller &) { complete(s, rq, rs); });
  router.get("/api/enrich/images", Access::Token, [&s](const auto &rq, auto &rs, const Caller &) { images(s, rq, rs); });
  router.get("/api/enrich/mp3Urls", Access::Token, [&s](const auto &rq, auto &rs, const Caller &) {
    Params params(rq);
    std::string text = params.required("text", 200);
    std::string lang = language(s, params, "lang");
    std::string name = s.content.recordingFor(lang, text);
    Json out = Json::array();
    // No recording for the text is a normal outcome and gives an empty array.
    if (!name.empty())
      out.push_back({{"text", text}, {"url", s.recordingUrl(name)}});
    replyJson(rs, out);
  });
  router.post("/api/enrich/speechToText", Access::Token,
              [&s](const auto &rq, auto &rs, const Caller &) { speechToText(s, rq, rs); });
  router.post("/api/enrich/ocr", Access::Token, [&s](const auto &rq, auto &rs, const Caller &c) {
    Params params(rq);
    std::string name = params.required("name", 200);
    std::string qLang = language(s, params, "q_lang"), aLang = language(s, params, "a_lang");
    bool isPrivate = params.flag("private");
    std::string photo = upload(params, "jpg");
    {
      // Refuses early, before a job is stored or a photo is recognised. The inner block releases
      // the lock before start() does its own work.
      auto lock = s.db.lock();
      checkLessonQuota(s, c.userId, "name");
    }
    replyJson(rs, jobs->start(c, photo, name, qLang, aLang, isPrivate));
  });
  router.get(R"(/api/enrich/ocr/(\d+))", Access::Token,
             [&s](const auto &rq, auto &rs, const Caller &c) { replyJson(rs, jobs->poll(c, pathId(rq, 1))); });
}

} // namespace service
