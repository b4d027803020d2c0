# The first picture of a resource icon (resources/*.icon) as an XPM image, for the desktop's icons.
/^color / {
    colors[++ncolors] = $2 " c " ($3 == "none" ? "None" : "#" $3)
    next
}
/^image / {
    if (width) exit
    width = $2
    height = $3
    next
}
width && NF {
    rows[++nrows] = $0
    if (nrows == height) exit
}
END {
    print "/* XPM */"
    print "static char *memoleaf[] = {"
    printf "\"%d %d %d 1\",\n", width, height, ncolors
    for (i = 1; i <= ncolors; ++i) printf "\"%s\",\n", colors[i]
    for (i = 1; i <= nrows; ++i) printf "\"%s\"%s\n", rows[i], i < nrows ? "," : ""
    print "};"
}
