# A local stand-in for the SMS gateway and the WhatsApp API: answers 200 to every request and
# logs each one (method, path with query, body) as a JSON line as it arrives. With a second
# argument, a file: while that file exists, every request is held unanswered (a slow gateway)
# and answered once the file has gone.
import http.server, json, os, sys, time
log = open(sys.argv[1], "a", buffering=1)
hold = sys.argv[2] if len(sys.argv) > 2 else None
class H(http.server.BaseHTTPRequestHandler):
    def _answer(self):
        n = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(n).decode("utf-8", "replace") if n else ""
        log.write(json.dumps({"method": self.command, "path": self.path, "body": body}) + "\n")
        while hold and os.path.exists(hold):
            time.sleep(0.1)
        self.send_response(200); self.send_header("Content-Length", "2"); self.end_headers(); self.wfile.write(b"OK")
    do_GET = do_POST = _answer
    def log_message(self, *a): pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
print("READY %d" % s.server_address[1], flush=True)
s.serve_forever()
