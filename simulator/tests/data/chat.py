#!/usr/bin/python3
"""A scripted PC-side peer of the simulator, independent of the project's own code.

usage: chat.py serial PATH | chat.py tcp PORT     (steps as a JSON list on stdin)

Steps (objects; texts are Latin-1):
  {"send": text}                 write text; "{cksum:PATH}" and "{size:PATH}" are replaced by
                                 coreutils cksum's checksum and length of PATH
  {"frame": payload}             write payload + "^" + XOR check digits + CR
  {"expect": text, "timeout": s} read until text arrives; the text read so far is captured
  {"expect_frame": head, "bad": bool}  read until head and the CR after it; the frame's check
                                 digits must be right (or wrong with "bad"); captured
  {"kill": PID, "signal": N}     send a signal (the simulator's reset button is SIGUSR1)
  {"absent": text, "for": s}     text must not arrive within s seconds (what arrives is dropped)
  {"quiet": s}                   nothing at all may arrive for s seconds
  {"closed": s}                  the peer must close the connection within s seconds
  {"uufile": PATH, "name": NAME} write "begin 644 NAME", binascii uuencoded lines, "`", "end" (CR LF)
  {"decode_upload": OUT, "timeout": s}  read an upload stream (uuencoded body, LF "end" LF and a
                                 ":50" header), write the body to OUT; captures the header
  {"sz": PATH, "args": [...], "limit": s}  run lrzsz sz --ymodem through socat on the serial line
  {"ymodem": PATH, "name": NAME, "end": "empty"|"none"|"second"}  send PATH as a YMODEM batch of
                                 128-byte blocks, closed by the empty header block 0, by nothing,
                                 or by the header of a second file; captures how it ended
  {"ftp": "put"|"get"|"nlst", "port": P, "user": U, "password": W, "local": PATH, "remote": NAME}
Prints {"ok": bool, "captures": [...], "error": text} and exits 0 when ok.
"""
import binascii, ftplib, json, os, re, select, socket, subprocess, sys, termios, time, tty

def coreutils_cksum(path):
    out = subprocess.run(["cksum", path], capture_output=True, check=True, timeout=30).stdout.split()
    return out[0].decode(), out[1].decode()

def expand(text):
    text = re.sub(r"\{cksum:([^}]*)\}", lambda m: coreutils_cksum(m.group(1))[0], text)
    return re.sub(r"\{size:([^}]*)\}", lambda m: coreutils_cksum(m.group(1))[1], text)

def xor_digits(payload):
    x = 0
    for b in payload:
        x ^= b
    return b"%02X" % x

class Link:
    def __init__(self, kind, where):
        self.kind, self.where, self.buf = kind, where, b""
        if kind == "serial":
            self.fd = os.open(where, os.O_RDWR | os.O_NOCTTY)
            tty.setraw(self.fd)
        else:
            self.sock = socket.create_connection(("127.0.0.1", int(where)), timeout=10)
            self.fd = self.sock.fileno()
        self.eof = False

    def write(self, data):
        if self.kind == "serial":
            os.write(self.fd, data)
        else:
            self.sock.sendall(data)

    def fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0 or self.eof:
            return False
        r, _, _ = select.select([self.fd], [], [], left)
        if not r:
            return False
        data = os.read(self.fd, 65536) if self.kind == "serial" else self.sock.recv(65536)
        if not data:
            self.eof = True
            return False
        self.buf += data
        return True

    def read_until(self, pred, timeout):
        deadline = time.monotonic() + timeout
        while True:
            end = pred(self.buf)
            if end is not None:
                got, self.buf = self.buf[:end], self.buf[end:]
                return got
            if not self.fill(deadline) and (time.monotonic() >= deadline or self.eof):
                raise RuntimeError("timed out waiting; got %r" % self.buf[-300:])

def ymodem_block(num, payload):
    payload = payload.ljust(128, b"\0" if num == 0 else b"\x1a")
    crc = binascii.crc_hqx(payload, 0)
    return bytes([0x01, num & 0xFF, 0xFF - (num & 0xFF)]) + payload + bytes([crc >> 8, crc & 0xFF])

def ymodem_send(link, path, name, end, t):
    ACK, NAK, CAN, EOT = 0x06, 0x15, 0x18, 0x04
    def wait(byte):
        link.read_until(lambda b: (b.index(byte) + 1) if byte in b else None, t)
    data = open(path, "rb").read()
    wait(b"C")
    link.write(ymodem_block(0, name.encode() + b"\0" + str(len(data)).encode() + b"\0"))
    wait(bytes([ACK]))
    wait(b"C")
    for i in range(0, len(data), 128):
        link.write(ymodem_block(i // 128 + 1, data[i:i + 128]))
        wait(bytes([ACK]))
    link.write(bytes([EOT]))
    wait(bytes([NAK]))
    link.write(bytes([EOT]))
    wait(bytes([ACK]))
    wait(b"C")
    if end == "empty":
        link.write(ymodem_block(0, b""))
        wait(bytes([ACK]))
        return "closed"
    if end == "second":
        link.write(ymodem_block(0, b"second\x0010\x00"))
        wait(bytes([CAN]))
        return "cancelled"
    return "left open"

def run(link, steps, captures):
    for st in steps:
        t = st.get("timeout", 10)
        if "send" in st:
            link.write(expand(st["send"]).encode("latin-1"))
        elif "frame" in st:
            p = expand(st["frame"]).encode("latin-1")
            link.write(p + b"^" + xor_digits(p) + b"\r")
        elif "expect" in st:
            want = st["expect"].encode("latin-1")
            got = link.read_until(lambda b: (b.find(want) + len(want)) if want in b else None, t)
            captures.append(got.decode("latin-1"))
        elif "expect_frame" in st:
            head = st["expect_frame"].encode("latin-1")
            def frame_end(b):
                i = b.find(head)
                j = b.find(b"\r", i) if i >= 0 else -1
                return j + 1 if j >= 0 else None
            got = link.read_until(frame_end, t)
            frame = got[got.find(head):-1]
            payload, _, digits = frame.partition(b"^")
            right = digits.upper() == xor_digits(payload)
            if right == bool(st.get("bad")):
                raise RuntimeError("check digits %s: %r" % ("right" if right else "wrong", frame))
            captures.append(frame.decode("latin-1"))
        elif "kill" in st:
            os.kill(st["kill"], st.get("signal", 10))
        elif "absent" in st:
            deadline = time.monotonic() + st["for"]
            while link.fill(deadline):
                pass
            if st["absent"].encode("latin-1") in link.buf:
                raise RuntimeError("%r arrived" % st["absent"])
            link.buf = b""
        elif "quiet" in st:
            deadline = time.monotonic() + st["quiet"]
            while link.fill(deadline):
                pass
            if link.buf:
                raise RuntimeError("expected silence, got %r" % link.buf)
        elif "closed" in st:
            deadline = time.monotonic() + st["closed"]
            while not link.eof and time.monotonic() < deadline:
                link.fill(deadline)
            if not link.eof:
                raise RuntimeError("connection still open")
        elif "uufile" in st:
            data = open(st["uufile"], "rb").read()
            out = b"begin 644 " + st["name"].encode() + b"\r\n"
            for i in range(0, len(data), 45):
                out += binascii.b2a_uu(data[i:i + 45], backtick=True).rstrip(b"\n") + b"\r\n"
            if len(data) % 45 == 0:
                out += b"`\r\n"
            out += b"`\r\nend\r\n"
            link.write(out)
        elif "decode_upload" in st:
            def stream_end(b):
                e = b.find(b"\nend\n")
                h = b.find(b":50", e) if e >= 0 else -1
                c = b.find(b"\r", h) if h >= 0 else -1
                return c + 1 if c >= 0 else None
            got = link.read_until(stream_end, t)
            body = got[got.find(b"begin"):]
            lines = body.split(b"\n")
            data = b""
            for line in lines[1:]:
                if line[:3].lower() == b"end":
                    break
                if line:
                    data += binascii.a2b_uu(line)
            with open(st["decode_upload"], "wb") as f:
                f.write(data)
            header = got[got.find(b"\nend\n") + 5:-1]
            captures.append(header.decode("latin-1"))
        elif "sz" in st:
            # socat's own exit code also counts bytes it could not hand to an ended sz; sz's
            # exit code comes back on stderr.
            cmd = "timeout %d sz --ymodem %s %s 2>/dev/null; echo SZRC=$? >&2" % (
                st.get("limit", 60), " ".join(st.get("args", [])), st["sz"])
            r = subprocess.run(["timeout", "90", "socat", "FILE:%s,raw,echo=0" % link.where,
                                "SYSTEM:%s" % cmd], capture_output=True, timeout=120)
            m = re.search(rb"SZRC=(\d+)", r.stderr)
            captures.append("sz exit %s" % (m.group(1).decode() if m else "?"))
        elif "ymodem" in st:
            captures.append(ymodem_send(link, st["ymodem"], st["name"], st["end"], t))
        elif "ftp" in st:
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.1", st["port"], timeout=10)
            ftp.login(st["user"], st["password"])
            ftp.set_pasv(True)
            if st["ftp"] == "put":
                with open(st["local"], "rb") as f:
                    ftp.storbinary("STOR " + st["remote"], f)
            elif st["ftp"] == "get":
                with open(st["local"], "wb") as f:
                    ftp.retrbinary("RETR " + st["remote"], f.write)
            else:
                captures.append(" ".join(ftp.nlst()))
            ftp.quit()
        else:
            raise RuntimeError("unknown step %r" % st)

def main():
    steps = json.load(sys.stdin)
    result = {"ok": False, "captures": [], "error": ""}
    try:
        link = Link(sys.argv[1], sys.argv[2])
        run(link, steps, result["captures"])
        result["ok"] = True
    except Exception as e:  # reported to the test, which prints it
        result["error"] = "%s: %s" % (type(e).__name__, e)
    print(json.dumps(result))
    sys.exit(0 if result["ok"] else 1)

main()
