"""Makes the one-file page: the shell with the zip library and the program
(its script with the wasm and the data set inside) written into it.

usage: make_page.py SHELL.html PROGRAM.js FFLATE.js VERSION OUT.html
"""
import sys


def inline_script(text):
    # A script's text ends at the first "</script"; the code only ever has
    # it inside strings, where "<\/script" means the same.
    return text.replace("</script", "<\\/script")


def main():
    shell_path, program_path, fflate_path, version, out_path = sys.argv[1:6]
    with open(shell_path, encoding="utf-8") as f:
        shell = f.read()
    with open(program_path, encoding="utf-8") as f:
        program = inline_script(f.read())
    with open(fflate_path, encoding="utf-8") as f:
        fflate = inline_script(f.read())
    # The program last: it may hold any text, so nothing is replaced in it.
    page = shell.replace("@VERSION@", version).replace("@FFLATE@", fflate)
    before, marker, after = page.partition("@PROGRAM@")
    if not marker:
        sys.exit("make_page.py: the shell has no @PROGRAM@")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(before + program + after)


if __name__ == "__main__":
    main()
