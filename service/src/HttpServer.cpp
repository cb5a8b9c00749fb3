/*
 * Runs an HTTPS server: one chain of accepts hands sockets to Connection objects served by a few
 * network threads, while handlers run on a separate pool. A connection goes through handshake,
 * wait, head, body, handler and write, then waits again; a refusal skips the handler but still
 * passes through finish() and write(). Impl holds what the connections share: limits, routes,
 * callbacks, the counts of open connections and the bytes reserved for bodies. Routes and
 * callbacks are read without a lock, so they must be set before run(), and bind() has to succeed
 * before it too.
 */
#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/ssl.h>
#include <zlib.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace service {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The thread that calls run() is one of these, so run() starts one fewer. Work that blocks on them
// holds up other connections, which is why handlers go to the pool.
constexpr int kNetworkThreads = 2;
constexpr auto kLinger = std::chrono::seconds(2);  // reading what a refused client still sends
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;

struct Route {
  std::string method;
  // Compiled once at registration and then just read, so several pool threads can match against it
  // together.
  std::regex pattern;
  HttpServer::Handler handler;
};

// Tests prefixes, so parameters after the type do not matter: "text/html; charset=utf-8" passes,
// "image/png" does not.
bool compressible(const std::string &type) {
  return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 ||
         type.rfind("application/xml", 0) == 0 || type.rfind("application/javascript", 0) == 0 ||
         type.rfind("image/svg+xml", 0) == 0;
}

// Packs the whole body in one call. Gives nothing when zlib reports a failure, and finish() then
// sends the body as it was.
std::optional<std::string> gzip(const std::string &in) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own,
  // matching the "gzip" name that finish() puts in Content-Encoding.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can reach
  // the end of the stream; the string is cut to the real length afterwards.
  std::string out(deflateBound(&zs, static_cast<uLong>(in.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef *>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END)
    return std::nullopt;
  return out;
}

// Tells a malformed request from a socket, TLS or timeout error by its category. Just the first
// kind leaves a peer that can still be sent a 400.
bool isHttpError(const beast::error_code &ec) {
  return ec.category() == beast::error_code(http::error::bad_method).category();
}

} // namespace

struct HttpServer::Impl {
  HttpLimits limits;
  ssl::context tls{ssl::context::tls_server};
  std::vector<Route> routes;
  std::function<void(httplib::Response &)> errorBody;
  std::function<void(const HttpExchange &)> logger;
  // This count, the address map and its mutex are declared before `ioc` and `workers`, so they are
  // destroyed after them. Connections still held by pending work then find them alive when their
  // destructors run.
  std::atomic<std::size_t> open{0};
  // Connections open per remote address, so that one address cannot take every place.
  std::mutex addressesMutex;
  std::unordered_map<std::string, std::size_t> addresses;
  std::atomic<std::size_t> bodyBytes{0};
  std::size_t handlerThreads;

  // Destroyed first: the pool's waiting work holds connections whose sockets need the loop.
  net::io_context ioc{kNetworkThreads};
  tcp::acceptor acceptor{ioc};
  net::steady_timer acceptPause{ioc};
  std::unique_ptr<net::thread_pool> workers;

  void accept();
  void dispatch(httplib::Request &request, httplib::Response &response);
  // Error body, gzip; then the reply as Beast writes it.
  http::response<http::string_body> finish(const httplib::Request &request, httplib::Response &response,
                                           unsigned version, bool keepAlive);

  // Bodies held at once are bounded: a reservation for one request's declared length.
  bool reserveBody(std::size_t bytes) {
    // Compare-and-swap loop: when another thread changed the sum in between, `held` is reloaded
    // and the bound is tested again. With the default budget of 48 MiB, six bodies of 8 MiB fit
    // and a seventh gets false until one is released.
    std::size_t held = bodyBytes.load();
    do {
      if (held + bytes > limits.bodyBudget)
        return false;
    } while (!bodyBytes.compare_exchange_weak(held, held + bytes));
    return true;
  }
};

namespace {

// Each pending operation's callback holds a shared_ptr to the connection, so it lives as long as
// something is under way and is destroyed once a callback returns without starting more. One
// operation runs at a time, and the callbacks of a connection run on its own strand, so its fields
// need no lock.
class Connection : public std::enable_shared_from_this<Connection> {
public:
  // `address` already counts this connection among those of its address.
  Connection(HttpServer::Impl &server, tcp::socket socket, std::string address, int port)
      : server_(server), stream_(std::move(socket), server.tls), buffer_(server.limits.headBytes + 4096),
        remoteAddress_(std::move(address)), remotePort_(port) {}

  // Gives back what the connection counted for: its body reservation, its place among those of its
  // address and its place in `open`. The map entry goes at zero, so the map does not grow with
  // addresses that have left.
  ~Connection() {
    releaseBody();
    {
      std::lock_guard guard(server_.addressesMutex);
      if (auto it = server_.addresses.find(remoteAddress_); it != server_.addresses.end() && --it->second == 0)
        server_.addresses.erase(it);
    }
    --server_.open;
  }

  void start() {
    beast::error_code ec;
    lowest().socket().set_option(tcp::no_delay(true), ec);
    // One deadline for the whole handshake, counted from the accept: whatever a peer sends or
    // withholds, it cannot make the handshake last longer.
    lowest().expires_at(accepted_ + server_.limits.handshake);
    stream_.async_handshake(ssl::stream_base::server,
                            [self = shared_from_this()](beast::error_code e) {
                              if (e)
                                return self->close();
                              self->waitForRequest();
                            });
  }

private:
  beast::tcp_stream &lowest() { return beast::get_lowest_layer(stream_); }
  const HttpLimits &limits() const { return server_.limits; }

  // A kept-alive connection may stay silent for the idle time; from its first byte on, the
  // request's head has its own deadline, however slowly the bytes come.
  void waitForRequest() {
    // Bytes of a next request may already have come in with the previous one. Waiting on the
    // socket then could stall until the idle deadline although a request is at hand.
    if (buffer_.size() > 0)
      return readHead();
    lowest().expires_after(limits().idle);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code e, std::size_t n) {
      self->buffer_.commit(n);
      if (e)
        return self->close();
      self->readHead();
    });
  }

  void readHead() {
    // The logged duration counts from here, so idle time before the request is left out. A fresh
    // parser is needed because a Beast parser handles one message.
    started_ = Clock::now();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits().headBytes));
    // The method is not known yet, so the parser gets the POST bound; onHead() applies the bound
    // for other methods once the head is read.
    parser_->body_limit(limits().postBody);
    lowest().expires_after(limits().head);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code e, std::size_t) {
      self->onHead(e);
    });
  }

  void onHead(beast::error_code ec) {
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return refuse(requestLineEnded() ? 431 : 414);
    if (ec == http::error::body_limit) // a declared length over the bound
      return refuse(413);
    // A 400 goes to a peer that sent something malformed. One that closed the connection, also in
    // the middle of a head, or that ran into the deadline gets no reply.
    if (ec)
      return isHttpError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message
                 ? refuse(400)
                 : close();
    const auto &head = parser_->get();
    if (head.target().size() > limits().requestLine)
      return refuse(414);
    std::size_t count = 0;
    for (const auto &field : head) {
      // With the default limits the 101st field is refused, and so is a field whose name and
      // value, with 2 added, come to more than 8192 bytes.
      if (++count > limits().headerCount || field.name_string().size() + field.value().size() + 2 > limits().headerLine)
        return refuse(431);
    }
    if (parser_->chunked())
      return refuse(411); // a body must declare its length, so that it can be refused at once
    std::size_t limit = head.method() == http::verb::post ? limits().postBody : limits().otherBody;
    std::uint64_t length = parser_->content_length().value_or(0);
    // Compared as 64 bits before the conversion to size_t, so a huge declared length cannot shrink
    // into an acceptable one.
    if (length > limit)
      return refuse(413);
    if (!server_.reserveBody(static_cast<std::size_t>(length)))
      return refuse(503);
    // Set after the reservation succeeded. On a 503 it stays 0, so the later releaseBody() does
    // not take away bytes that were never added.
    reserved_ = static_cast<std::size_t>(length);
    // A request without a body is complete after its head and needs no further read or body
    // deadline.
    if (parser_->is_done())
      return handle();
    lowest().expires_after(limits().body);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code e, std::size_t) {
      if (e == http::error::body_limit)
        return self->refuse(413);
      if (e)
        return self->close();
      self->handle();
    });
  }

  // Whether the request line was complete when the head ran over its bound. The parser takes a
  // complete request line out of the buffer, so a target it holds tells that too.
  bool requestLineEnded() const {
    // An empty target means the parser has not taken in a request line, so the raw buffer is
    // searched instead.
    if (parser_ && !parser_->get().target().empty())
      return true;
    auto data = buffer_.data();
    std::string_view text(static_cast<const char *>(data.data()), data.size());
    // The 2 extra bytes leave room for the line's CR and LF. A newline within that range means the
    // later fields were too long (431); none means the line itself was (414).
    return text.substr(0, limits().requestLine + 2).find('\n') != std::string_view::npos;
  }

  // Turns the parsed message into an httplib request, runs the handler on the pool and returns to
  // the connection's strand to write. No socket operation is pending meanwhile, so the pool thread
  // has the connection to itself.
  void handle() {
    auto message = parser_->release();
    parser_.reset();
    auto request = std::make_shared<httplib::Request>();
    request->method = std::string(message.method_string());
    request->target = std::string(message.target());
    request->version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    for (const auto &field : message)
      request->headers.emplace(std::string(field.name_string()), std::string(field.value()));
    request->body = std::move(message.body());
    request->remote_addr = remoteAddress_;
    request->remote_port = remotePort_;
    auto query = request->target.find('?');
    // The path is decoded after the query is cut off, so an encoded question mark stays part of
    // the path. "/a%20b?x=1" gives the path "/a b" and the parameter x with value 1; `false`
    // leaves a plus sign as it is.
    request->path = httplib::detail::decode_url(request->target.substr(0, query), false);
    if (query != std::string::npos)
      httplib::detail::parse_query_text(request->target.substr(query + 1), request->params);
    // Decided before the handler runs, as the reply must announce it. With a limit of 1000, the
    // 1000th request raises served_ to 1000, the test fails and the connection ends after that
    // reply.
    bool keepAlive = message.keep_alive() && ++served_ < limits().requestsPerConnection;
    unsigned version = message.version();

    // The handler may wait for the data; it runs on the pool, not on the network threads.
    lowest().expires_never();
    net::post(*server_.workers, [self = shared_from_this(), request, keepAlive, version] {
      httplib::Response response;
      try {
        self->server_.dispatch(*request, response);
      } catch (const std::exception &e) {
        std::cerr << "internal error on a request: " << e.what() << std::endl;
        // Drops whatever the handler had set before it threw, so that no half-made headers or body
        // go out with the 500.
        response = httplib::Response();
        response.status = 500;
      }
      auto reply = std::make_shared<http::response<http::string_body>>(
          self->server_.finish(*request, response, version, keepAlive));
      // The stream belongs to the strand, so the write is posted back there rather than started
      // from the pool thread.
      net::post(self->stream_.get_executor(), [self, request, reply] { self->write(request, reply); });
    });
  }

  // Answers without a handler, on the network thread, and ends the connection: the rest of the
  // refused request is unread and must not be parsed as the next one. If the head was not
  // finished, method and path stay empty and HTTP/1.1 is assumed.
  void refuse(int status) {
    auto request = std::make_shared<httplib::Request>();
    unsigned version = 11;
    if (parser_ && parser_->is_header_done()) {
      const auto &head = parser_->get();
      request->method = std::string(head.method_string());
      request->target = std::string(head.target().substr(0, limits().requestLine));
      request->path = request->target.substr(0, request->target.find('?'));
      version = head.version();
    }
    parser_.reset();
    httplib::Response response;
    response.status = status;
    if (status == 503)
      response.set_header("Retry-After", "1");
    auto reply = std::make_shared<http::response<http::string_body>>(server_.finish(*request, response, version, false));
    write(request, reply);
  }

  void write(std::shared_ptr<httplib::Request> request, std::shared_ptr<http::response<http::string_body>> reply) {
    lowest().expires_after(limits().write);
    // The callback keeps `reply` alive because the write reads from it until it completes, and
    // `request` because HttpExchange refers to it.
    http::async_write(stream_, *reply, [self = shared_from_this(), request, reply](beast::error_code e, std::size_t) {
      // The reservation lasts until here since the request's body is still in memory while the
      // reply is written. It is released before the next request can reserve again.
      self->releaseBody();
      if (self->server_.logger)
        self->server_.logger(HttpExchange{*request, static_cast<int>(reply->result_int()), reply->body().size(),
                                          Clock::now() - self->started_});
      if (e)
        return self->close();
      if (!reply->keep_alive())
        return self->linger();
      self->waitForRequest();
    });
  }

  void releaseBody() {
    server_.bodyBytes -= reserved_;
    reserved_ = 0;
  }

  // Ends the connection after its last reply: sends no more, and reads for a short while what
  // the client still sends, so that closing does not reset the reply away before it is read.
  void linger() {
    beast::error_code ignored;
    lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once for the whole drain: drain() does not renew it, so a client that keeps sending
    // small pieces is still cut off after kLinger.
    lowest().expires_after(kLinger);
    scratch_.resize(16 * 1024);
    drain();
  }

  void drain() {
    // Reads from the TCP layer below TLS, since the bytes are thrown away and need no decrypting.
    // It ends at an error, the end of the stream, the deadline or more than kLingerBytes.
    lowest().async_read_some(net::buffer(scratch_), [self = shared_from_this()](beast::error_code e, std::size_t n) {
      self->drained_ += n;
      if (e || self->drained_ > kLingerBytes)
        return self->close();
      self->drain();
    });
  }

  void close() {
    beast::error_code ignored;
    lowest().socket().close(ignored);
  }

  HttpServer::Impl &server_;
  beast::ssl_stream<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string remoteAddress_;
  int remotePort_ = -1;
  Clock::time_point accepted_ = Clock::now();
  Clock::time_point started_ = Clock::now();
  std::size_t served_ = 0, reserved_ = 0, drained_ = 0;
  std::vector<char> scratch_;
};

} // namespace

void HttpServer::Impl::accept() {
  // Gives the new socket a strand of its own, which keeps that connection's callbacks from
  // overlapping although several threads run the loop. Apart from a closed acceptor, the ways out
  // of this callback lead to another accept().
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open())
      return;
    if (ec) {
      // Out of descriptors, for instance: try again shortly rather than spin.
      acceptPause.expires_after(std::chrono::milliseconds(50));
      acceptPause.async_wait([this](beast::error_code) { accept(); });
      return;
    }
    beast::error_code ignored;
    auto remote = socket.remote_endpoint(ec);
    // remote_endpoint fails when the peer has already gone. `open` grows in this chain alone and
    // one accept is pending at a time, so the test and the later increment cannot overshoot the
    // limit together.
    if (ec || open.load() >= limits.maxConnections) {
      socket.close(ignored);
      return accept();
    }
    std::string address = remote.address().to_string();
    {
      std::lock_guard guard(addressesMutex);
      std::size_t &count = addresses[address];
      if (count >= limits.maxPerAddress) {
        socket.close(ignored);
        return accept();
      }
      // Counted before the Connection exists, because its destructor subtracts this place again.
      ++count;
    }
    ++open;
    std::make_shared<Connection>(*this, std::move(socket), std::move(address), remote.port())->start();
    accept();
  });
}

// Runs the first route whose method and whole path match, and gives 404 if there is none, also for
// a known path with another method. The match results refer to request.path, so the path must not
// change while a handler uses them.
void HttpServer::Impl::dispatch(httplib::Request &request, httplib::Response &response) {
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  for (const auto &route : routes) {
    if (route.method != method || !std::regex_match(request.path, request.matches, route.pattern))
      continue;
    route.handler(request, response);
    // httplib's replies start with status -1, so a handler that sets none gets 200.
    if (response.status == -1)
      response.status = 200;
    return;
  }
  response.status = 404;
}

http::response<http::string_body> HttpServer::Impl::finish(const httplib::Request &request,
                                                           httplib::Response &response, unsigned version,
                                                           bool keepAlive) {
  // Runs on pool threads for handled requests and on network threads for refusals, so errorBody
  // must bear concurrent calls. It comes before the compression so that its body can be packed
  // too.
  if (response.status >= 400 && response.body.empty() && errorBody)
    errorBody(response);
  if (!response.body.empty() && !response.has_header("Content-Encoding") &&
      compressible(response.get_header_value("Content-Type")) &&
      request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
    if (auto packed = gzip(response.body)) {
      response.body = std::move(*packed);
      response.set_header("Content-Encoding", "gzip");
    }
  }
  http::response<http::string_body> reply;
  reply.version(version == 10 ? 10 : 11);
  reply.result(static_cast<unsigned>(response.status));
  // insert() adds a field without replacing one of the same name, so repeated headers such as
  // Set-Cookie are kept.
  for (const auto &[name, value] : response.headers)
    reply.insert(name, value);
  // A HEAD reply states the length that GET would send but carries no body; prepare_payload()
  // would set the length from the empty body instead.
  if (request.method == "HEAD") {
    reply.content_length(response.body.size());
  } else {
    reply.body() = std::move(response.body);
    reply.prepare_payload();
  }
  reply.keep_alive(keepAlive);
  return reply;
}

HttpServer::HttpServer(const std::string &certificateFile, const std::string &keyFile, HttpLimits limits,
                       int handlerThreads)
    : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  // A count of zero or less becomes one, since a pool without threads would leave requests waiting
  // forever.
  impl_->handlerThreads = static_cast<std::size_t>(std::max(1, handlerThreads));
  impl_->tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  // A client may not make the service redo handshakes on one connection.
  SSL_CTX_set_options(impl_->tls.native_handle(), SSL_OP_NO_RENEGOTIATION);
  impl_->tls.use_certificate_chain_file(certificateFile);
  impl_->tls.use_private_key_file(keyFile, ssl::context::pem);
}

HttpServer::~HttpServer() {
  stop();
  // The pool does not exist if run() was never called.
  if (impl_->workers)
    impl_->workers->join();
}

void HttpServer::get(const std::string &pattern, Handler handler) {
  impl_->routes.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void HttpServer::post(const std::string &pattern, Handler handler) {
  impl_->routes.push_back({"POST", std::regex(pattern), std::move(handler)});
}

void HttpServer::setErrorBody(std::function<void(httplib::Response &)> errorBody) {
  impl_->errorBody = std::move(errorBody);
}

void HttpServer::setLogger(std::function<void(const HttpExchange &)> logger) { impl_->logger = std::move(logger); }

int HttpServer::bind(const std::string &address, int port) {
  beast::error_code ec;
  tcp::endpoint endpoint(net::ip::make_address(address, ec), static_cast<unsigned short>(port));
  if (ec)
    return -1;
  auto &a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec)
    a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec)
    a.bind(endpoint, ec);
  if (!ec)
    a.listen(net::socket_base::max_listen_connections, ec);
  if (ec)
    return -1;
  // Asks the socket rather than returning `port`, because for port 0 the system has picked the
  // number.
  return a.local_endpoint().port();
}

void HttpServer::run() {
  // Must exist before the first accept, as handle() posts to it without a test.
  impl_->workers = std::make_unique<net::thread_pool>(impl_->handlerThreads);
  impl_->accept();
  std::vector<std::thread> threads;
  for (int i = 1; i < kNetworkThreads; ++i)
    threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (auto &t : threads)
    t.join();
  // Reached once the loop has ended: handlers still waiting in the queue are dropped, and join()
  // waits for those already running.
  impl_->workers->stop();
  impl_->workers->join();
}

void HttpServer::stop() {
  net::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
  });
  impl_->ioc.stop();
}

} // namespace service
