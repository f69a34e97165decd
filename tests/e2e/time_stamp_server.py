"""A time-stamp authority for one test: answers RFC 3161 requests posted over
HTTP with `openssl ts -reply`, on the loopback interface only, and stops by
itself after a while however the test ends.

    time_stamp_server.py CONFIG PORT_FILE SECONDS

CONFIG is openssl's configuration with the [tsa] section (its paths relative
to the current directory); the port the system chose is written to PORT_FILE
once the server listens."""
import http.server
import os
import subprocess
import sys
import tempfile
import time

config, port_file, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory() as folder:
            query_file = os.path.join(folder, "query.tsq")
            reply_file = os.path.join(folder, "reply.tsr")
            with open(query_file, "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", query_file,
                                   "-out", reply_file], stdout=sys.stderr, stderr=sys.stderr)
            reply = b""
            if made.returncode == 0:
                with open(reply_file, "rb") as f:
                    reply = f.read()
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.timeout = 0.5
deadline = time.monotonic() + seconds
while time.monotonic() < deadline:
    server.handle_request()
