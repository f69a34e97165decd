"""Starting inputs for the XML target: the hostile documents that once hung
or exhausted the loader, and NUL where it would cut a path short. The
document of 16,000,000 empty elements is written apart, to be packed for the
description target: 64 MB of XML is too large a seed to mutate."""
import os
import sys

xml_corpus, elements_file = sys.argv[1], sys.argv[2]

DECLARATION = b'<?xml version="1.0" encoding="GB2312"?>\r\n'
PRODUCT = b"<PrdInfo><PrdNm>Ledger</PrdNm><PrdCode>{A}</PrdCode></PrdInfo>"
# Every section a run needs, empty: a description without one is not packed.
SECTIONS = (b"<PrdFold><FoldList><\xb0\xb2\xd7\xb0\xce\xc4\xbc\xfe\xbc\xd0 Tag='1'/>"
            b"<\xcf\xb5\xcd\xb3\xce\xc4\xbc\xfe\xbc\xd0 Tag='2'/></FoldList><FileList/></PrdFold>"
            b"<StartFold><FoldList><\xbf\xaa\xca\xbc\xb2\xcb\xb5\xa5/></FoldList><FileList/></StartFold>"
            b"<Desktop/><UnInstallOper/>")


def write(name, data):
    with open(os.path.join(xml_corpus, name), "wb") as f:
        f.write(data)


attributes = b"".join(b' a%d="%d"' % (i, i) for i in range(200000))
write("attributes-200k.xml", DECLARATION + b"<Install" + attributes + b"/>")
write("nul-in-text.xml", DECLARATION + b"<Install>" + PRODUCT +
      b"<Desktop><Rec FileName='x'>Quarterly report.docx\0</Rec></Desktop></Install>")
write("nul-in-attribute.xml", DECLARATION + b"<Install>" + PRODUCT +
      b"<Desktop><Rec FileName='x' NewName='Quarterly report.docx\0'/></Desktop></Install>")
write("nul-in-name.xml", DECLARATION + b"<Install>" + PRODUCT + b"<Desk\0top/></Install>")
write("nul-from-utf16.xml",
      ("<?xml version='1.0' encoding='UTF-16'?><Install><Desktop><Rec NewName='report\0'/></Desktop></Install>")
      .encode("utf-16"))

with open(elements_file, "wb") as f:
    f.write(DECLARATION + b"<Install>" + PRODUCT + SECTIONS)
    f.write(b"<a/>" * 16000000)
    f.write(b"</Install>")
